// The "polygon" and "point" families over the world store.
#include "kestrom/kestrom.h"
#include "lighting/LightMapper.h"
#include "pictures/PolygonBitmaps.h"
#include "world/AnimationStore.h"
#include "world/BitmapStore.h"
#include "world/EngineSettings.h"
#include "world/PatchStore.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

using namespace kestrom;

namespace {

World& W() {
    return World::Get();
}
// Turns a store index into the handle callers see; kNone becomes 0, the API's "no polygon".
int32_t PH(uint32_t p) {
    return p == kNone ? 0 : static_cast<int32_t>(W().polygons[p].handle);
}

// Runs f on the polygon and returns 1, or returns 0 without calling f when the handle is unknown.
// The setters below take their result from this.
template <class F> int32_t WithPolygon(int32_t h, F&& f) {
    Polygon* p = W().FindPolygon(h);
    if (!p)
        return 0;
    f(*p);
    return 1;
}

// Material changes go through here: f edits a copy, and SetMaterial hands the whole result back to
// the world, so untouched fields survive.
template <class F> int32_t EditMaterial(int32_t h, F&& f) {
    return WithPolygon(h, [&](Polygon& p) {
        Material m = W().MaterialOf(p);
        f(m);
        W().SetMaterial(p, m);
    });
}

// The pointer leads into the world's own material, so it should be read at once and not kept
// across a later SetMaterial. It is null for an unknown polygon.
const Material* MaterialOf(int32_t h) {
    const Polygon* p = W().FindPolygon(h);
    return p ? &W().MaterialOf(*p) : nullptr;
}

// Limits before narrowing: -5 gives 0 and 300 gives 255, where a bare cast would give 251 and 44.
uint8_t Clamp255(int32_t v) {
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

} // namespace

extern "C" {

int32_t QOR_polygon_create(void) {
    return PH(W().CreatePolygon());
}

int32_t QOR_polygon_set_group(int32_t polygon, int32_t group) {
    const uint32_t p = W().PolygonIndex(polygon);
    // Group 0 asks for no group and also becomes kNone, so the check below has to look at the
    // caller's value to tell it from an unknown handle.
    const uint32_t g = group == 0 ? kNone : W().GroupIndex(group);
    if (p == kNone || (group != 0 && g == kNone))
        return 0;
    W().SetPolygonGroup(p, g);
    return 1;
}

int32_t QOR_polygon_set_group_before(int32_t polygon, int32_t before) {
    const uint32_t p = W().PolygonIndex(polygon);
    const uint32_t b = W().PolygonIndex(before);
    // The target must already be in a group, and a polygon cannot be placed before itself.
    if (p == kNone || b == kNone || p == b || W().polygons[b].group == kNone)
        return 0;
    W().InsertPolygonBefore(p, b);
    return 1;
}

int32_t QOR_polygon_get_group(int32_t polygon) {
    const Polygon* p = W().FindPolygon(polygon);
    return p && p->group != kNone ? static_cast<int32_t>(W().groups[p->group].handle) : 0;
}

int32_t QOR_polygon_is_in_group(int32_t polygon, int32_t group) {
    const Polygon* p = W().FindPolygon(polygon);
    const uint32_t g = W().GroupIndex(group);
    // The polygon's own group is tested for kNone first, as IsInside works on group indexes.
    return p && g != kNone && p->group != kNone && W().IsInside(p->group, g) ? 1 : 0;
}

// The second argument is accepted but plays no part in the answer.
int32_t QOR_polygon_is_polygon(int32_t handle, const char*) {
    return W().FindPolygon(handle) ? 1 : 0;
}

int32_t QOR_polygon_add_point(int32_t polygon, const double* record) {
    const uint32_t p = W().PolygonIndex(polygon);
    // The point limit is read from the settings on each call, so a full polygon gets 0 and stays
    // unchanged. On success the result is the new point's handle.
    if (p == kNone || !record ||
        W().polygons[p].count >= static_cast<uint32_t>(settings().render.maxPointsPerPolygon))
        return 0;
    return static_cast<int32_t>(W().AddPoint(p, record));
}

int32_t QOR_polygon_get_first_point(int32_t polygon) {
    const Polygon* p = W().FindPolygon(polygon);
    // A polygon that has no points yet gives 0, as an unknown one does.
    return p && p->count ? static_cast<int32_t>(W().PointHandle(*p, 0)) : 0;
}

int32_t QOR_polygon_get_num_of_points(int32_t polygon) {
    const Polygon* p = W().FindPolygon(polygon);
    return p ? p->count : 0;
}

int32_t QOR_polygon_get_first_polygon(void) {
    return PH(W().WalkFirst(0));
}

int32_t QOR_polygon_get_next(int32_t polygon) {
    // WalkNext takes the handle itself, not an index as most calls here do. PH turns the end of
    // the walk into 0.
    return PH(W().WalkNext(static_cast<uint32_t>(polygon), 0));
}

int32_t QOR_polygon_delete(int32_t polygon) {
    const uint32_t p = W().PolygonIndex(polygon);
    if (p == kNone)
        return 0;
    W().DeletePolygon(p);
    return 1;
}

int32_t QOR_polygon_disable(int32_t polygon) {
    return WithPolygon(polygon, [](Polygon& p) { W().SetPolygonDisabled(p, true); });
}
int32_t QOR_polygon_enable(int32_t polygon) {
    return WithPolygon(polygon, [](Polygon& p) { W().SetPolygonDisabled(p, false); });
}
int32_t QOR_polygon_is_disabled(int32_t polygon) {
    const Polygon* p = W().FindPolygon(polygon);
    // An unknown polygon gives -1, so that it cannot be mistaken for an enabled one.
    return p ? ((p->flags & Polygon::kDisabled) ? 1 : 0) : -1;
}

int32_t QOR_polygon_duplicate(int32_t polygon) {
    const uint32_t p = W().PolygonIndex(polygon);
    // The copy goes into the same group as its source, or into none if the source has none.
    return p == kNone ? 0 : PH(W().DuplicatePolygon(p, W().polygons[p].group));
}

int32_t QOR_polygon_flip_visible_side(int32_t polygon) {
    const uint32_t p = W().PolygonIndex(polygon);
    if (p == kNone)
        return 0;
    W().FlipPolygon(p);
    return 1;
}

int32_t QOR_polygon_get_plane(int32_t polygon, double* plane) {
    const Polygon* p = W().FindPolygon(polygon);
    if (!plane)
        return 0;
    // Cleared before the polygon is checked, so a failed call with a valid buffer leaves four
    // zeros rather than old values.
    plane[0] = plane[1] = plane[2] = plane[3] = 0;
    if (!p || p->count < 3)
        return 0;
    // Newell's normal faces the counter-clockwise side; the front is the clockwise one.
    const Vec3 n = W().NewellNormal(*p) * -1.0;
    const double len = Length(n);
    // Points on one line or in one spot have no normal, and dividing by the zero length would
    // spread NaN or infinity into the plane.
    if (len == 0)
        return 0;
    const Vec3 u = n * (1.0 / len);
    Store3(u, plane);
    // Chosen so that u . x + plane[3] is 0 at the polygon's centre: for a face at z = 5 with front
    // (0, 0, 1), plane[3] is -5.
    plane[3] = -Dot(u, W().Centre(*p));
    return 1;
}

int32_t QOR_polygon_get_center(int32_t polygon, double* centre) {
    const Polygon* p = W().FindPolygon(polygon);
    if (!p || !centre)
        return 0;
    Store3(W().Centre(*p), centre);
    return 1;
}

int32_t QOR_polygon_is_valid(int32_t polygon) {
    const Polygon* p = W().FindPolygon(polygon);
    // Three points are not enough on their own: if they lie on one line the normal has zero length
    // and the polygon is not valid.
    return p && p->count >= 3 && Length(W().NewellNormal(*p)) > 0 ? 1 : 0;
}

// Fill type 2 marks a plain colour. Afterwards the bitmap and animation getters both return 0, as
// each asks for its own fill type.
int32_t QOR_polygon_set_color_fill(int32_t polygon, int32_t red, int32_t green, int32_t blue) {
    return EditMaterial(polygon, [&](Material& m) {
        m.fillType = 2;
        m.fill = 0;
        m.rgb[0] = Clamp255(red);
        m.rgb[1] = Clamp255(green);
        m.rgb[2] = Clamp255(blue);
    });
}

void QOR_polygon_get_color(int32_t polygon, int32_t* red, int32_t* green, int32_t* blue) {
    const Material* m = MaterialOf(polygon);
    // The three outputs are written together or not at all, so the caller's variables keep their
    // old values when one pointer is null or the polygon is unknown.
    if (!m || !red || !green || !blue)
        return;
    *red = m->rgb[0];
    *green = m->rgb[1];
    *blue = m->rgb[2];
}

int32_t QOR_polygon_set_bitmap_fill(int32_t polygon, int32_t bitmap) {
    // A bitmap deleted since (an old undo record's) is refused: a polygon never shows a dead one.
    if (bitmap != 0 && !BitmapStore::Get().Find(static_cast<uint32_t>(bitmap)))
        return 0;
    // Bitmap 0 passes the check and is stored with fill type 1, so the getter then returns 0.
    return EditMaterial(polygon, [&](Material& m) {
        m.fillType = 1;
        m.fill = static_cast<uint32_t>(bitmap);
    });
}
int32_t QOR_polygon_get_bitmap_handle(int32_t polygon) {
    const Material* m = MaterialOf(polygon);
    // fill is shared by bitmaps and animations, and only fillType tells which one it names.
    // Without this test an animation's handle would be returned as a bitmap's.
    return m && m->fillType == 1 ? static_cast<int32_t>(m->fill) : 0;
}
int32_t QOR_polygon_set_animation(int32_t polygon, int32_t animation) {
    // Animation 0 is accepted without a lookup; other handles must exist in the store.
    if (animation != 0 && !AnimationStore::Get().Find(static_cast<uint32_t>(animation)))
        return 0;
    return EditMaterial(polygon, [&](Material& m) {
        // Fill type 0 makes fill an animation handle, replacing a bitmap handle kept there before.
        m.fillType = 0;
        m.fill = static_cast<uint32_t>(animation);
    });
}
int32_t QOR_polygon_get_animation(int32_t polygon) {
    const Material* m = MaterialOf(polygon);
    return m && m->fillType == 0 ? static_cast<int32_t>(m->fill) : 0;
}
int32_t QOR_polygon_set_second_bitmap(int32_t polygon, int32_t bitmap) {
    return EditMaterial(polygon, [&](Material& m) { m.secondBitmap = static_cast<uint32_t>(bitmap); });
}
int32_t QOR_polygon_create_lightmap(int32_t polygon, int32_t max_size, int32_t min_size, double sampling_rate,
                                    int32_t ray_tracing, int32_t light_map_number) {
    const uint32_t p = W().PolygonIndex(polygon);
    LightMapper::Settings s;
    // MakeSettings checks the caller's values and fills s; if it refuses them, no light map is
    // attempted.
    if (p == kNone ||
        !LightMapper::MakeSettings(max_size, min_size, sampling_rate, ray_tracing, light_map_number, s))
        return 0;
    // The mapper takes a list of polygons, and this call gives it a list of one.
    return LightMapper::Create(W(), {p}, s);
}
int32_t QOR_polygon_get_lightmap_obstacle(int32_t polygon, int32_t light_map_number) {
    const uint32_t p = W().PolygonIndex(polygon);
    LightMapper::Settings s;
    // The sizes and sampling rate are the defaults s was built with, and ray tracing is on; only
    // the light map number comes from the caller.
    if (p == kNone ||
        !LightMapper::MakeSettings(s.maxSize, s.minSize, s.samplingRate, 1, light_map_number, s))
        return -1;
    // The obstacle comes back as a number, with -1 kept for an unknown polygon or a refused light
    // map number.
    return static_cast<int32_t>(LightMapper::ObstacleOf(W(), p, s));
}
void QOR_polygon_switch_between_primary_and_secondary_bitmaps(int32_t polygon) {
    const uint32_t p = W().PolygonIndex(polygon);
    // There is no result to report an unknown polygon with, so it is ignored.
    if (p != kNone)
        PolygonBitmaps::Switch(W(), p);
}
void QOR_polygon_merge_bitmaps(int32_t polygon, int32_t light_on_second, int32_t function, double f1,
                               double f2, int32_t max_brightness) {
    const uint32_t p = W().PolygonIndex(polygon);
    if (p != kNone)
        PolygonBitmaps::Merge(W(), p, light_on_second != 0, function, f1, f2, max_brightness);
}
int32_t QOR_polygon_get_second_bitmap(int32_t polygon) {
    const Material* m = MaterialOf(polygon);
    return m ? static_cast<int32_t>(m->secondBitmap) : 0;
}
int32_t QOR_polygon_get_transparent_index(int32_t polygon) {
    // A bitmap is loaded once per transparent index, so the fill bitmap carries the index.
    const Material* m = MaterialOf(polygon);
    const Bitmap* b = m && m->fillType == 1 ? BitmapStore::Get().Find(m->fill) : nullptr;
    // -1 covers an unknown polygon, a fill that is not a bitmap, and a missing bitmap.
    return b ? b->transparentIndex : -1;
}
int32_t QOR_polygon_get_transparent_rgb(int32_t polygon, int32_t* red, int32_t* green, int32_t* blue) {
    if (!red || !green || !blue)
        return 0;
    *red = *green = *blue = 0;
    const Material* m = MaterialOf(polygon);
    const Bitmap* b = m && m->fillType == 1 ? BitmapStore::Get().Find(m->fill) : nullptr;
    // A negative index means the bitmap has no transparent colour. It must be caught before the
    // cast to size_t below, which would turn it into a huge palette position.
    if (!b || b->transparentIndex < 0)
        return 0;
    // Palette entries hold red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0x00FF8000
    // gives 255, 128, 0.
    const uint32_t c = b->pixels->palette[static_cast<size_t>(b->transparentIndex)];
    *red = static_cast<int32_t>((c >> 16) & 0xFF);
    *green = static_cast<int32_t>((c >> 8) & 0xFF);
    *blue = static_cast<int32_t>(c & 0xFF);
    return 1;
}
void QOR_polygon_set_translucent(int32_t polygon, uint8_t code) {
    EditMaterial(polygon, [&](Material& m) { m.translucent = code; });
}
uint8_t QOR_polygon_get_translucent(int32_t polygon) {
    const Material* m = MaterialOf(polygon);
    return m ? m->translucent : 0;
}
void QOR_polygon_set_rotated(int32_t polygon, int32_t flag) {
    WithPolygon(polygon, [&](Polygon& p) {
        // Only the kRotated bit changes, so the disabled state kept in the same byte is not
        // disturbed.
        p.flags = static_cast<uint8_t>(flag ? (p.flags | Polygon::kRotated) : (p.flags & ~Polygon::kRotated));
    });
}
int32_t QOR_polygon_is_rotated(int32_t polygon) {
    const Polygon* p = W().FindPolygon(polygon);
    return p && (p->flags & Polygon::kRotated) ? 1 : 0;
}
int32_t QOR_polygon_set_light_diminution(int32_t polygon, double value) {
    return EditMaterial(polygon, [&](Material& m) { m.lightDiminution = value; });
}
double QOR_polygon_get_light_diminution(int32_t polygon) {
    const Material* m = MaterialOf(polygon);
    return m ? m->lightDiminution : 0;
}
int32_t QOR_polygon_set_brightness(int32_t polygon, int32_t value) {
    return EditMaterial(polygon, [&](Material& m) { m.brightness = value; });
}
double QOR_polygon_get_brightness(int32_t polygon) {
    const Material* m = MaterialOf(polygon);
    return m ? m->brightness : 0;
}
void QOR_polygon_set_specular_shining(int32_t polygon, uint8_t value) {
    EditMaterial(polygon, [&](Material& m) { m.specularShining = value; });
}
uint8_t QOR_polygon_get_specular_shining(int32_t polygon) {
    const Material* m = MaterialOf(polygon);
    return m ? m->specularShining : 0;
}
void QOR_polygon_set_orientation(int32_t polygon, int32_t value) {
    EditMaterial(polygon, [&](Material& m) { m.orientation = value; });
}
int32_t QOR_polygon_get_orientation(int32_t polygon) {
    const Material* m = MaterialOf(polygon);
    return m ? m->orientation : 0;
}
void QOR_polygon_set_ambient(int32_t polygon, int32_t value) {
    // Negative values are stored as 0 and there is no upper limit; diffuse and specular below
    // follow the same rule.
    EditMaterial(polygon, [&](Material& m) { m.ambient = std::max(0, value); });
}
int32_t QOR_polygon_get_ambient(int32_t polygon) {
    const Material* m = MaterialOf(polygon);
    return m ? m->ambient : 0;
}
void QOR_polygon_set_diffuse(int32_t polygon, int32_t value) {
    EditMaterial(polygon, [&](Material& m) { m.diffuse = std::max(0, value); });
}
int32_t QOR_polygon_get_diffuse(int32_t polygon) {
    const Material* m = MaterialOf(polygon);
    return m ? m->diffuse : 0;
}
void QOR_polygon_set_specular(int32_t polygon, int32_t value) {
    EditMaterial(polygon, [&](Material& m) { m.specular = std::max(0, value); });
}
int32_t QOR_polygon_get_specular(int32_t polygon) {
    const Material* m = MaterialOf(polygon);
    return m ? m->specular : 0;
}
void QOR_polygon_set_light(int32_t polygon, const uint8_t* rgb) {
    // A null rgb does nothing. Passed on, it would remove the light, since that is what SetLight
    // does with null in the function below.
    if (rgb)
        EditMaterial(polygon, [&](Material& m) { m.SetLight(rgb); });
}
void QOR_polygon_remove_light(int32_t polygon) {
    EditMaterial(polygon, [&](Material& m) { m.SetLight(nullptr); });
}
int32_t QOR_polygon_set_name(int32_t polygon, const char* name) {
    // Names are kept beside the polygons, keyed by handle. A null name is stored as an empty
    // string, as building a std::string from null is undefined.
    return WithPolygon(polygon, [&](Polygon& p) { W().polygonNames[p.handle] = name ? name : ""; });
}

// ---- points

int32_t QOR_point_get_next_point(int32_t point) {
    const uint32_t i = W().PointIndex(point);
    if (i == kNone)
        return 0;
    // Looking up a point's handle gives the index of the polygon that owns it.
    const Polygon& p = W().polygons[W().Handles().Find(static_cast<uint32_t>(point), Kind::Point)];
    // A polygon's points lie side by side from firstPoint: with firstPoint 10 and count 4 the last
    // index is 13, and its next, 14, fails the test and gives 0.
    return i + 1 < p.firstPoint + p.count ? static_cast<int32_t>(W().PointHandleAt(p, i + 1)) : 0;
}

int32_t QOR_point_get_xyz(int32_t point, double* xyz) {
    // Any skips the update when there are no patches. The point is looked up after Follow, so the
    // coordinates read are the updated ones.
    if (PatchStore::Get().Any())
        PatchStore::Get().Follow(W()); // a patch's points follow its father when read
    const Point* p = W().FindPoint(point);
    if (!p || !xyz)
        return 0;
    xyz[0] = p->xyz[0];
    xyz[1] = p->xyz[1];
    xyz[2] = p->xyz[2];
    return 1;
}

int32_t QOR_point_set_xyz(int32_t point, const double* xyz) {
    Point* p = W().FindPoint(point);
    if (!p || !xyz)
        return 0;
    p->xyz[0] = xyz[0];
    p->xyz[1] = xyz[1];
    p->xyz[2] = xyz[2];
    // The coordinates were written straight through the pointer, so the world has to be told which
    // polygon's points moved.
    W().PointsChanged(W().Handles().Find(static_cast<uint32_t>(point), Kind::Point));
    return 1;
}

int32_t QOR_point_get_bitmap_xy(int32_t point, double* xy) {
    const Point* p = W().FindPoint(point);
    if (!p || !xy)
        return 0;
    xy[0] = p->uv[0];
    xy[1] = p->uv[1];
    return 1;
}

// Compares handles rather than indexes, because the caller passes a handle while the owner lookup
// gives an index.
static bool OwnedBy(int32_t point, int32_t polygon) {
    const uint32_t owner = W().Handles().Find(static_cast<uint32_t>(point), Kind::Point);
    return owner != kNone && W().polygons[owner].handle == static_cast<uint32_t>(polygon);
}

int32_t QOR_point_set_bitmap_xy(int32_t point, int32_t polygon, const double* xy) {
    Point* p = W().FindPoint(point);
    // The polygon argument selects nothing; it must name the point's real owner, or the call is
    // refused.
    if (!p || !xy || !OwnedBy(point, polygon))
        return 0;
    p->uv[0] = static_cast<float>(xy[0]);
    p->uv[1] = static_cast<float>(xy[1]);
    return 1;
}

void QOR_point_set_second_bitmap_xy(int32_t point, int32_t polygon, const double* xy) {
    if (!xy || !W().FindPoint(point) || !OwnedBy(point, polygon) || !std::isfinite(xy[0]) ||
        !std::isfinite(xy[1]))
        return;
    // Second coordinates live in a map keyed by point handle, so only points that were given some
    // take up an entry.
    W().pointUv2[static_cast<uint32_t>(point)] = {static_cast<float>(xy[0]), static_cast<float>(xy[1])};
}

void QOR_point_get_second_bitmap_xy(int32_t point, double* xy) {
    const Point* p = W().FindPoint(point);
    if (!p || !xy)
        return;
    const auto it = W().pointUv2.find(static_cast<uint32_t>(point));
    // A point without its own second coordinates answers with its first ones, so the caller gets
    // usable values either way.
    const float* uv = it == W().pointUv2.end() ? p->uv : it->second.data();
    xy[0] = uv[0];
    xy[1] = uv[1];
}

int32_t QOR_point_get_normal(int32_t point, double* normal) {
    const uint32_t i = W().PointIndex(point);
    if (i == kNone || !normal)
        return 0;
    // Normals are reached by the point's index, not by its handle as the maps for colour and
    // second coordinates are.
    const Normal3 n = W().NormalOf(i);
    for (int k = 0; k < 3; ++k)
        normal[k] = n[k];
    return 1;
}

int32_t QOR_point_set_normal(int32_t point, const double* normal) {
    const uint32_t i = W().PointIndex(point);
    if (i == kNone || !normal)
        return 0;
    // The normal is narrowed to float but not normalized here, so its length is the caller's
    // business.
    W().SetNormal(
        i, {static_cast<float>(normal[0]), static_cast<float>(normal[1]), static_cast<float>(normal[2])});
    return 1;
}

double QOR_point_get_brightness(int32_t point) {
    if (!W().FindPoint(point))
        return 0;
    const double* b = W().pointBrightness.Find(static_cast<uint32_t>(point));
    // No entry means 0, which matches the setter below: it erases the entry instead of storing 0.
    return b ? *b : 0;
}

int32_t QOR_point_set_brightness(int32_t point, double value) {
    if (!W().FindPoint(point))
        return 0;
    if (value == 0)
        W().pointBrightness.Erase(static_cast<uint32_t>(point));
    else
        W().pointBrightness.Set(static_cast<uint32_t>(point), value);
    // Counted up on each successful call, even if the value is the same, so code that remembers
    // the version can tell that brightness may have changed.
    ++W().brightnessVersion;
    return 1;
}

int32_t QOR_point_set_rgb(int32_t point, int32_t polygon, const uint8_t* rgb) {
    if (!rgb || !W().FindPoint(point) || !OwnedBy(point, polygon))
        return 0;
    // The three bytes are copied, so the caller's array need not outlive the call.
    W().pointRgb[static_cast<uint32_t>(point)] = {rgb[0], rgb[1], rgb[2]};
    return 1;
}

int32_t QOR_point_get_rgb(int32_t point, uint8_t* rgb) {
    if (!rgb || !W().FindPoint(point))
        return 0;
    const auto it = W().pointRgb.find(static_cast<uint32_t>(point));
    // A point that was never given a colour reads as white, 255 in each channel, and the call
    // still returns 1.
    for (int k = 0; k < 3; ++k)
        rgb[k] = it == W().pointRgb.end() ? 255 : it->second[k];
    return 1;
}

} // extern "C"
