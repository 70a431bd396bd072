// Patches (decals) on polygons: the patch functions of the "polygon", "group" and "engine"
// families over PatchStore.
#include "kestrom/kestrom.h"
#include "world/BitmapStore.h"
#include "world/PatchStore.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

using namespace kestrom;

namespace {

World& W() {
    return World::Get();
}
PatchStore& Patches() {
    return PatchStore::Get();
}

// Clamping comes before the narrowing cast, which would otherwise wrap: 300 gives 255, not 44.
uint8_t Clamp255(int32_t v) {
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

// The fathers of patches whose polygons lie in group (0: the whole world), or false for an
// unknown group or a patches type other than 0, 1 and 2.
bool FathersIn(int32_t group, std::vector<uint32_t>& fathers) {
    const uint32_t g = W().GroupIndex(group);
    if (g == kNone)
        return false;
    for (const auto& [father, list] : Patches().Fathers()) {
        const uint32_t fi = W().PolygonIndex(static_cast<int32_t>(father));
        // The store can still list a father whose polygon is gone; such an entry is passed over.
        if (fi == kNone)
            continue;
        const uint32_t in = W().polygons[fi].group;
        // For group 0 a polygon that lies in no group counts too. For other groups kNone has to be
        // ruled out before IsInside, which works on group indexes.
        if (group == 0 || (in != kNone && W().IsInside(in, g)))
            fathers.push_back(father);
    }
    return true;
}

// Gives the chosen patches of a group's polygons a changed material.
template <class F> int32_t EditPatches(int32_t group, int32_t type, F&& edit) {
    // Type 0 edits patches of both kinds, and a type outside 0 to kEasy is refused before anything
    // changes. The result is 1 even when no patch matched, so 0 means bad arguments rather than
    // nothing to do.
    std::vector<uint32_t> fathers;
    if (type < 0 || type > PatchStore::kEasy || !FathersIn(group, fathers))
        return 0;
    for (const uint32_t father : fathers)
        for (const uint32_t h : *Patches().PatchesOf(father)) {
            // Find is used unchecked, so every handle in a father's list must have its own entry
            // in the store.
            if (type != 0 && Patches().Find(h)->type != type)
                continue;
            Polygon* p = W().FindPolygon(static_cast<int32_t>(h));
            if (!p)
                continue;
            // The edit works on a copy that goes back through SetMaterial, so fields the edit
            // leaves alone keep their values.
            Material m = W().MaterialOf(*p);
            edit(m);
            W().SetMaterial(*p, m);
        }
    return 1;
}

// Null counts as not finite, so callers need no separate pointer test.
bool FinitePoint(const double* p) {
    return p && std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

} // namespace

extern "C" {

int32_t QOR_polygon_add_patch(int32_t polygon, int32_t patch_polygon) {
    const uint32_t father = W().PolygonIndex(polygon), patch = W().PolygonIndex(patch_polygon);
    if (father == kNone || patch == kNone)
        return 0;
    // Patches are brought up to date with their fathers first, so that Fits and Attach work on
    // current positions.
    Patches().Follow(W());
    if (!Patches().Fits(W(), father, patch))
        return 0;
    Patches().Attach(W(), father, patch, PatchStore::kFromPolygon);
    return 1;
}

// Builds a square with sides of 2 * radius around the centre, which is first dropped onto the
// father's plane. The square becomes a real polygon, is tested with Fits and is then attached as
// an easy patch; the result is its handle, or 0 with no polygon left behind.
int32_t QOR_polygon_add_patch_easy(int32_t father, const double* centre, double radius,
                                   const double* direction, int32_t bitmap, const int32_t* rgb) {
    const uint32_t fi = W().PolygonIndex(father);
    // Written as !(radius > 0) so that NaN is refused along with zero and negative values;
    // infinity needs the isfinite test.
    if (fi == kNone || !FinitePoint(centre) || !(radius > 0) || !std::isfinite(radius) ||
        (bitmap != 0 && !BitmapStore::Get().Find(static_cast<uint32_t>(bitmap))))
        return 0;
    Patches().Follow(W());
    // f is read only before CreatePolygon adds to the same polygon store; after that the code goes
    // by the indexes fi and patch.
    const Polygon& f = W().polygons[fi];
    const Vec3 front = Normalized(W().NewellNormal(f) * -1.0);
    // A father needs three points and a usable normal, and it may not be a patch itself, so
    // patches do not nest through this call.
    if (f.count < 3 || Dot(front, front) == 0 || Patches().Find(f.handle))
        return 0;
    const Vec3 p0 = W().PointPos(f.firstPoint);
    Vec3 c = Load3(centre);
    // Removes the centre's distance from the plane: with front (0, 0, 1), p0 at the origin and
    // centre (2, 3, 5), the distance is 5 and c becomes (2, 3, 0).
    c = c - front * Dot(c - p0, front);
    // The top edge's direction along the plane; the father's first edge when none is given.
    auto along = [&](const Vec3& d) { return d - front * Dot(d, front); };
    Vec3 up;
    if (FinitePoint(direction)) {
        const Vec3 d = Load3(direction);
        up = along(d);
        // A direction almost at right angles to the plane leaves only rounding noise, so the
        // remainder is measured against the direction's own length. The negated test also catches
        // a zero direction, and both cases fall back to the father's points.
        if (!(Length(up) > 1e-9 * Length(d)))
            up = {};
    }
    // Points that coincide with the first one give a zero vector, so the loop goes on until one
    // differs.
    for (uint32_t i = 1; i < f.count && Length(up) == 0; ++i)
        up = along(W().PointPos(f.firstPoint + i) - p0);
    up = Normalized(up);
    // Seen from the front, looking along -front with `up` up, the right is up x front; the
    // corners then run clockwise from the top left.
    const Vec3 right = Cross(up, front);
    // With c at the origin, up (0, 1, 0), front (0, 0, 1) and radius 1, right is (1, 0, 0) and the
    // corners are (-1, 1), (1, 1), (1, -1) and (-1, -1).
    const Vec3 corner[4] = {c + up * radius - right * radius, c + up * radius + right * radius,
                            c - up * radius + right * radius, c - up * radius - right * radius};
    const double uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Finite but huge inputs can still overflow. Testing before CreatePolygon means there is
    // nothing to undo.
    for (const Vec3& k : corner)
        if (!std::isfinite(k.x) || !std::isfinite(k.y) || !std::isfinite(k.z))
            return 0;

    const uint32_t patch = W().CreatePolygon();
    for (int k = 0; k < 4; ++k) {
        const double rec[6] = {corner[k].x, corner[k].y, corner[k].z, uv[k][0], uv[k][1], 0};
        W().AddPoint(patch, rec);
    }
    // Fits takes a polygon index, so the square has to exist before it can be tested and must be
    // deleted again when it fails.
    if (!Patches().Fits(W(), fi, patch)) {
        W().DeletePolygon(patch);
        return 0;
    }
    // Without rgb the material's default colour stays, and without a bitmap its default fill type
    // does.
    Material m;
    if (rgb)
        for (int k = 0; k < 3; ++k)
            m.rgb[k] = Clamp255(rgb[k]);
    if (bitmap != 0) {
        m.fillType = 1;
        m.fill = static_cast<uint32_t>(bitmap);
    }
    W().SetMaterial(W().polygons[patch], m);
    Patches().Attach(W(), fi, patch, PatchStore::kEasy);
    return static_cast<int32_t>(W().polygons[patch].handle);
}

int32_t QOR_polygon_delete_patches(int32_t polygon, int32_t which) {
    if (W().PolygonIndex(polygon) == kNone || which > PatchStore::kEasy)
        return 0;
    Patches().Follow(W());
    const int32_t gone = Patches().Delete(W(), static_cast<uint32_t>(polygon), which);
    // A negative which reports 0 when nothing was deleted; for 0 and above the call succeeds even
    // then.
    return which < 0 && gone == 0 ? 0 : 1;
}

// Tells three cases apart: -1 for no such polygon, 0 for a polygon that is not a patch, otherwise
// the patch type.
int32_t QOR_polygon_get_patch_type(int32_t polygon) {
    if (W().PolygonIndex(polygon) == kNone)
        return -1;
    Patches().Follow(W());
    const PatchStore::Patch* p = Patches().Find(static_cast<uint32_t>(polygon));
    return p ? p->type : 0;
}

int32_t QOR_polygon_get_first_patch(int32_t polygon) {
    if (W().PolygonIndex(polygon) == kNone)
        return 0;
    Patches().Follow(W());
    const std::vector<uint32_t>* list = Patches().PatchesOf(static_cast<uint32_t>(polygon));
    return list && !list->empty() ? static_cast<int32_t>(list->front()) : 0;
}

int32_t QOR_polygon_get_next_patch(int32_t patch) {
    if (W().PolygonIndex(patch) == kNone)
        return 0;
    Patches().Follow(W());
    const PatchStore::Patch* p = Patches().Find(static_cast<uint32_t>(patch));
    if (!p)
        return 0;
    const std::vector<uint32_t>& list = *Patches().PatchesOf(p->father);
    // The order is that of the father's list: with patches 7, 9 and 12, asking for 9 gives 12, and
    // asking for 12 gives 0, which ends the walk.
    const auto it = std::find(list.begin(), list.end(), static_cast<uint32_t>(patch));
    return it != list.end() && it + 1 != list.end() ? static_cast<int32_t>(*(it + 1)) : 0;
}

int32_t QOR_polygon_get_patch_father(int32_t patch) {
    if (W().PolygonIndex(patch) == kNone)
        return 0;
    Patches().Follow(W());
    const PatchStore::Patch* p = Patches().Find(static_cast<uint32_t>(patch));
    return p ? static_cast<int32_t>(p->father) : 0;
}

int32_t QOR_group_delete_patches(int32_t group, int32_t which) {
    std::vector<uint32_t> fathers;
    if (which > PatchStore::kEasy)
        return 0;
    Patches().Follow(W());
    if (!FathersIn(group, fathers))
        return 0;
    // The fathers were copied into a vector first, because deleting patches while walking the
    // store's own map could invalidate the walk.
    for (const uint32_t father : fathers)
        Patches().Delete(W(), father, which);
    return 1;
}

// Fill type 2 is a plain colour, so the fill handle is cleared with it.
int32_t QOR_group_set_patches_color(int32_t group, int32_t red, int32_t green, int32_t blue,
                                    int32_t patches_type) {
    return EditPatches(group, patches_type, [&](Material& m) {
        m.fillType = 2;
        m.fill = 0;
        m.rgb[0] = Clamp255(red);
        m.rgb[1] = Clamp255(green);
        m.rgb[2] = Clamp255(blue);
    });
}

// Bitmap 0 takes the bitmap away and returns the patches to a colour fill with the rgb they
// already had.
int32_t QOR_group_set_patches_bitmap(int32_t group, int32_t bitmap, int32_t patches_type) {
    if (bitmap != 0 && !BitmapStore::Get().Find(static_cast<uint32_t>(bitmap)))
        return 0;
    return EditPatches(group, patches_type, [&](Material& m) {
        m.fillType = bitmap != 0 ? 1 : 2;
        m.fill = static_cast<uint32_t>(bitmap);
    });
}

int32_t QOR_group_set_patches_translucent(int32_t group, uint8_t glass_type, int32_t patches_type) {
    return EditPatches(group, patches_type, [&](Material& m) { m.translucent = glass_type; });
}

int32_t QOR_engine_set_patches_offset(double offset) {
    // The negated comparison refuses NaN as well as negative offsets; 0 is allowed.
    if (!(offset >= 0) || !std::isfinite(offset))
        return 0;
    Patches().offset = offset;
    return 1;
}

double QOR_engine_get_patches_offset(void) {
    return Patches().offset;
}

} // extern "C"
