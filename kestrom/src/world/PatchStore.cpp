/*
 * Ties patch polygons to a father polygon in whose plane they lie, and keeps them there when the
 * father moves. Attaching flattens the patch onto the plane, picks three of the father's points as
 * a frame and stores the patch's points as coordinates in that frame. Follow later compares the
 * frame with the father's current points and rebuilds the patch from those coordinates. The maps
 * patches_ and byFather_ describe the same ties from both ends, keyed by handle, and must change
 * together. Deleting a father deletes its patches.
 */
#include "world/PatchStore.h"

#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace kestrom {

namespace {

// The father's plane and a flat picture of its outline, to test where a patch's points lie.
struct FatherPlane {
    // u and v are unit vectors square to each other and to the normal; the outline is stored in
    // them, relative to centre.
    Vec3 centre, normal, u, v;
    double tolerance = 0;
    std::vector<std::array<double, 2>> outline;

    // Must succeed before Holds is used. It fails for a polygon whose outline encloses no area, as
    // that has no plane.
    bool Make(const World& world, const Polygon& f) {
        normal = Normalized(world.NewellNormal(f) * -1.0);
        if (Dot(normal, normal) == 0)
            return false;
        centre = world.Centre(f);
        // Any direction across the normal will do for the flat picture.
        const Vec3 seed = std::fabs(normal.x) < 0.6 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        // The seed is never parallel to the normal: y is taken only when x is at least 0.6, which
        // leaves at most 0.8 for y. So the cross product cannot vanish.
        u = Normalized(Cross(normal, seed));
        v = Cross(normal, u);
        double size = 0;
        outline.clear();
        for (uint32_t i = 0; i < f.count; ++i) {
            const Vec3 d = world.PointPos(f.firstPoint + i) - centre;
            size = std::max(size, Length(d));
            outline.push_back({Dot(d, u), Dot(d, v)});
        }
        // Points a caller computed on the plane are off it by rounding: a hair of the size.
        tolerance = size * 1e-6 + 1e-12;
        return size > 0;
    }

    bool Holds(const Vec3& q) const {
        const Vec3 d = q - centre;
        // Written as a negated <= so that a NaN distance is refused as well.
        if (!(std::fabs(Dot(d, normal)) <= tolerance))
            return false;
        const double x = Dot(d, u), y = Dot(d, v);
        bool inside = false;
        for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
            const auto& a = outline[i];
            const auto& b = outline[j];
            // On an edge counts as inside.
            const double ex = b[0] - a[0], ey = b[1] - a[1];
            // The nearest point of the edge is found by projecting onto it and clamping to its
            // ends. An edge of zero length is treated as a single point.
            const double len2 = ex * ex + ey * ey;
            const double t =
                len2 > 0 ? std::clamp(((x - a[0]) * ex + (y - a[1]) * ey) / len2, 0.0, 1.0) : 0.0;
            if (std::hypot(x - (a[0] + t * ex), y - (a[1] + t * ey)) <= tolerance)
                return true;
            // Even-odd rule: each edge crossed by a ray towards larger x flips the answer. The
            // first test is true only when the ends lie on different sides of y, so ey is not zero
            // in the division, and a corner shared by two edges is not counted twice.
            if ((a[1] > y) != (b[1] > y) && x < a[0] + (y - a[1]) * ex / ey)
                inside = !inside;
        }
        return inside;
    }
};

std::vector<Vec3> PointsOf(const World& world, const Polygon& p) {
    std::vector<Vec3> out(p.count);
    for (uint32_t i = 0; i < p.count; ++i)
        out[i] = world.PointPos(p.firstPoint + i);
    return out;
}

bool Same(const Vec3& a, const Vec3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

} // namespace

PatchStore& PatchStore::Get() {
    static PatchStore store;
    return store;
}

const PatchStore::Patch* PatchStore::Find(uint32_t patch) const {
    const auto it = patches_.find(patch);
    return it == patches_.end() ? nullptr : &it->second;
}

const std::vector<uint32_t>* PatchStore::PatchesOf(uint32_t father) const {
    const auto it = byFather_.find(father);
    return it == byFather_.end() ? nullptr : &it->second;
}

// Takes polygon indices, though the maps are keyed by handle. Ties stay one level deep: a patch
// cannot be a father, and a polygon has at most one father.
bool PatchStore::Fits(const World& world, uint32_t father, uint32_t patch) const {
    if (father == patch)
        return false;
    const Polygon& f = world.polygons[father];
    const Polygon& p = world.polygons[patch];
    if (f.count < 3 || p.count < 3 || patches_.count(f.handle) || patches_.count(p.handle) ||
        byFather_.count(p.handle) || !(Length(world.NewellNormal(p)) > 0))
        return false;
    FatherPlane plane;
    if (!plane.Make(world, f))
        return false;
    for (uint32_t i = 0; i < p.count; ++i)
        if (!plane.Holds(world.PointPos(p.firstPoint + i)))
            return false;
    return true;
}

// Expects a pair already checked by Fits or Restore and tests nothing itself. The group is removed
// first because Follow detaches a patch that has one.
void PatchStore::Attach(World& world, uint32_t father, uint32_t patch, int32_t type) {
    world.SetPolygonGroup(patch, kNone);
    FatherPlane plane;
    plane.Make(world, world.polygons[father]);
    Polygon& p = world.polygons[patch];
    for (uint32_t i = p.firstPoint; i < p.firstPoint + p.count; ++i) {
        const Vec3 q = world.PointPos(i);
        // Takes off the part of the offset along the normal, so a point accepted within tolerance
        // ends on the plane.
        Store3(q - plane.normal * Dot(q - plane.centre, plane.normal), world.points[i].xyz);
    }
    // Facing the father's way, the patch is seen exactly when its father is.
    if (Dot(world.NewellNormal(p) * -1.0, plane.normal) < 0)
        world.FlipPolygon(patch);
    world.PointsChanged(patch);

    Patch rec;
    rec.father = world.polygons[father].handle;
    rec.type = type;
    Anchor(world, rec.father, rec);
    Coordinates(rec, PointsOf(world, world.polygons[patch]));
    patches_[p.handle] = std::move(rec);
    byFather_[world.polygons[father].handle].push_back(p.handle);
}

// Skips the outline test that Fits makes, so a patch may reach beyond its father; Attach still
// flattens it onto the plane.
bool PatchStore::Restore(World& world, uint32_t father, uint32_t patch, int32_t type) {
    const Polygon& f = world.polygons[father];
    const Polygon& p = world.polygons[patch];
    if (father == patch || f.count < 3 || p.count < 3 || !(Length(world.NewellNormal(f)) > 0) ||
        patches_.count(f.handle) || patches_.count(p.handle))
        return false;
    Attach(world, father, patch, type);
    return true;
}

// Ends the tie but leaves the polygon in the world. An emptied list is erased because Fits takes
// the mere presence of an entry to mean that the polygon is a father.
void PatchStore::Detach(uint32_t patch) {
    const auto it = patches_.find(patch);
    if (it == patches_.end())
        return;
    const auto list = byFather_.find(it->second.father);
    if (list != byFather_.end()) {
        std::erase(list->second, patch);
        if (list->second.empty())
            byFather_.erase(list);
    }
    patches_.erase(it);
}

// A negative number picks one patch by its place in the list, so -2 is the second; 0 picks all,
// and a positive number picks those of that type. Returns how many were picked.
int32_t PatchStore::Delete(World& world, uint32_t father, int32_t which) {
    const std::vector<uint32_t>* list = PatchesOf(father);
    if (!list)
        return 0;
    // Handles are gathered first because each deletion edits the list they come from.
    std::vector<uint32_t> doomed;
    if (which < 0) {
        // Widened before negation, since the lowest int32 has no positive counterpart.
        const auto n = static_cast<size_t>(-static_cast<int64_t>(which));
        if (n <= list->size())
            doomed.push_back((*list)[n - 1]);
    } else {
        for (const uint32_t h : *list)
            if (which == 0 || patches_.at(h).type == which)
                doomed.push_back(h);
    }
    for (const uint32_t h : doomed)
        world.DeletePolygon(world.PolygonIndex(static_cast<int32_t>(h))); // PolygonGoes forgets it
    return static_cast<int32_t>(doomed.size());
}

// Leaves the patch unchanged when it fails, which happens if the father is gone, has fewer than
// three points or has all its points on one line.
bool PatchStore::Anchor(const World& world, uint32_t father, Patch& patch) const {
    const uint32_t fi = world.PolygonIndex(static_cast<int32_t>(father));
    if (fi == kNone || world.polygons[fi].count < 3)
        return false;
    const Polygon& f = world.polygons[fi];
    // The first point, the one farthest from it and the one farthest from the line through both:
    // the widest frame, so rounding in the coordinates stays small.
    const uint32_t a = f.firstPoint;
    uint32_t b = a, c = a;
    double best = 0;
    for (uint32_t i = a; i < a + f.count; ++i)
        if (const double d = Length(world.PointPos(i) - world.PointPos(a)); d > best) {
            best = d;
            b = i;
        }
    best = 0;
    // The length of the cross product with this fixed vector grows in step with the distance from
    // the line, so the largest one marks the farthest point without a division.
    const Vec3 along = world.PointPos(b) - world.PointPos(a);
    for (uint32_t i = a; i < a + f.count; ++i)
        if (const double d = Length(Cross(world.PointPos(i) - world.PointPos(a), along)); d > best) {
            best = d;
            c = i;
        }
    if (!(best > 0))
        return false;
    const uint32_t chosen[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) {
        patch.anchor[static_cast<size_t>(k)] = world.PointHandleAt(f, chosen[k]);
        patch.anchorAt[static_cast<size_t>(k)] = world.PointPos(chosen[k]);
    }
    return true;
}

// Solves for the a and b that bring o + a e1 + b e2 closest to each point; e1 and e2 need not be
// square to each other. With e1 = (4, 0, 0), e2 = (0, 2, 0) and r = (1, 1, 0), det is 64, a is 4 *
// 4 / 64 = 0.25 and b is 16 * 2 / 64 = 0.5.
void PatchStore::Coordinates(Patch& patch, const std::vector<Vec3>& points) {
    const Vec3 o = patch.anchorAt[0];
    const Vec3 e1 = patch.anchorAt[1] - o, e2 = patch.anchorAt[2] - o;
    const double g11 = Dot(e1, e1), g12 = Dot(e1, e2), g22 = Dot(e2, e2);
    const double det = g11 * g22 - g12 * g12;
    patch.coords.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec3 r = points[i] - o;
        const double b1 = Dot(e1, r), b2 = Dot(e2, r);
        patch.coords[i] =
            det != 0 ? std::array<double, 2>{(g22 * b1 - g12 * b2) / det, (g11 * b2 - g12 * b1) / det}
                     : std::array<double, 2>{0, 0};
    }
    // Follow compares the patch with this copy to tell whether its points were changed from
    // elsewhere.
    patch.placed = points;
}

// Brings every patch up to date with its father. Detaching and deleting wait until after the loop,
// because both would change patches_ while it is being walked.
void PatchStore::Follow(World& world) {
    std::vector<uint32_t> detached, orphans;
    for (auto& [handle, patch] : patches_) {
        const uint32_t pi = world.PolygonIndex(static_cast<int32_t>(handle));
        const uint32_t fi = world.PolygonIndex(static_cast<int32_t>(patch.father));
        if (pi == kNone || world.polygons[pi].group != kNone) {
            detached.push_back(handle);
            continue;
        }
        if (fi == kNone) {
            orphans.push_back(handle);
            continue;
        }
        // Points the caller moved, added or deleted through the point functions stay where they
        // were put, in the frame the father had then.
        std::vector<Vec3> now = PointsOf(world, world.polygons[pi]);
        // Must come before anchorAt is overwritten below: the moved points are measured in the old
        // frame and then carried into the new one.
        if (now.size() != patch.placed.size() ||
            !std::equal(now.begin(), now.end(), patch.placed.begin(), Same))
            Coordinates(patch, now);
        Vec3 at[3];
        bool anchored = true;
        for (int k = 0; k < 3 && anchored; ++k) {
            const uint32_t h = patch.anchor[static_cast<size_t>(k)];
            // A point's table entry holds its polygon's index, so this also rejects an anchor that
            // now belongs to another polygon.
            const uint32_t i = world.Handles().Find(h, Kind::Point) == fi
                                   ? world.PointIndex(static_cast<int32_t>(h))
                                   : kNone;
            anchored = i != kNone;
            if (anchored)
                at[k] = world.PointPos(i);
        }
        if (!anchored) {
            // An anchor went: a new frame from the father's points as they are, the patch kept.
            if (Anchor(world, patch.father, patch))
                Coordinates(patch, now);
            continue;
        }
        // An unmoved frame needs no rewrite, which spares the patch repeated rounding.
        if (Same(at[0], patch.anchorAt[0]) && Same(at[1], patch.anchorAt[1]) &&
            Same(at[2], patch.anchorAt[2]))
            continue;
        std::copy(std::begin(at), std::end(at), patch.anchorAt.begin());
        const Vec3 e1 = at[1] - at[0], e2 = at[2] - at[0];
        const Polygon& p = world.polygons[pi];
        for (uint32_t i = 0; i < p.count; ++i) {
            // If e1 grows from (4, 0, 0) to (8, 0, 0), coordinates 0.25 and 0.5 move the point
            // from (1, 1, 0) to (2, 1, 0): the patch stretches with its father.
            const auto& [a, b] = patch.coords[i];
            now[i] = at[0] + e1 * a + e2 * b;
            Store3(now[i], world.points[p.firstPoint + i].xyz);
        }
        patch.placed = std::move(now);
        world.PointsChanged(pi);
    }
    for (const uint32_t h : detached)
        Detach(h);
    for (const uint32_t h : orphans) {
        // The tie goes first, so deleting the polygon finds no record left. The index is looked up
        // only now, after any earlier deletions in this loop.
        Detach(h);
        if (const uint32_t pi = world.PolygonIndex(static_cast<int32_t>(h)); pi != kNone)
            world.DeletePolygon(pi);
    }
}

// Covers both roles of a polygon: as a father it takes its patches along, as a patch it leaves its
// father's list.
void PatchStore::PolygonGoes(World& world, uint32_t handle) {
    if (const auto it = byFather_.find(handle); it != byFather_.end()) {
        // The list is moved out and its entry erased before any deletion, so a nested call for a
        // patch cannot alter the list being walked.
        const std::vector<uint32_t> list = std::move(it->second);
        byFather_.erase(it);
        for (const uint32_t h : list) {
            patches_.erase(h);
            if (const uint32_t pi = world.PolygonIndex(static_cast<int32_t>(h)); pi != kNone)
                world.DeletePolygon(pi);
        }
    }
    Detach(handle);
}

// Forgets the ties only; no polygon is deleted.
void PatchStore::Clear() {
    patches_.clear();
    byFather_.clear();
}

} // namespace kestrom
