// The polygon family's stored values: collision, release save, animation frame, bilinear
// filtering, lighting at the points' own normals and a plug-in's own data.
#include "kestrom/kestrom.h"
#include "world/AnimationStore.h"
#include "world/PolygonAccess.h"

#include <chrono>

using namespace kestrom;
using namespace kestrom::access;

namespace {

// The handle is checked through its index, but the values themselves are kept by handle, so that
// is what EditValues gets.
template <class F> int32_t Edit(int32_t polygon, F&& f) {
    if (W().PolygonIndex(polygon) == kNone)
        return 0;
    EditValues(static_cast<uint32_t>(polygon), f);
    return 1;
}

// A yes/no value: 1 or 0, -1 for a bad handle.
template <class F> int32_t Ask(int32_t polygon, F&& f) {
    if (W().PolygonIndex(polygon) == kNone)
        return -1;
    return f(ValuesOf(static_cast<uint32_t>(polygon))) ? 1 : 0;
}

// The polygon's 2D animation, null for none.
const Animation* AnimationOf(int32_t polygon) {
    const Polygon* p = W().FindPolygon(polygon);
    if (!p)
        return nullptr;
    const Material& m = W().MaterialOf(*p);
    // With fillType 0 the fill field is looked up as an animation; a fill the store doesn't know
    // gives null, the same as no animation.
    return m.fillType == 0 ? AnimationStore::Get().Find(m.fill) : nullptr;
}

// The frame position an animation shows `seconds` into its cycle (times in hundredths).
int32_t PositionAt(const Animation& a, double seconds) {
    // Negative times count as 0 here and in the loop below, so the two sums agree; 64 bits keep
    // long animations from overflowing.
    int64_t cycle = 0;
    for (int32_t t : a.times)
        cycle += std::max<int32_t>(t, 0);
    // Without any positive time there is no cycle, and the remainder below would divide by zero.
    if (cycle <= 0)
        return 0;
    int64_t into = static_cast<int64_t>(std::floor(seconds * 100)) % cycle;
    // Takes each time off until the rest drops below zero. For times 10, 20, 30 and 0.25 seconds,
    // 25 leaves 15, then -5, which gives position 1. Positions with no time are passed over.
    for (size_t i = 0; i < a.times.size(); ++i) {
        into -= std::max<int32_t>(a.times[i], 0);
        if (into < 0)
            return static_cast<int32_t>(i);
    }
    return static_cast<int32_t>(a.times.size()) - 1;
}

double Seconds() {
    // The start is fixed by the first call and shared by all polygons, so those with the same
    // animation stay in step. A steady clock doesn't jump when the system time is changed.
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

extern "C" {

int32_t QOR_polygon_make_non_collisional(int32_t polygon) {
    return Edit(polygon, [](PolygonValues& v) { v.collisional = false; });
}
int32_t QOR_polygon_make_collisional(int32_t polygon) {
    return Edit(polygon, [](PolygonValues& v) { v.collisional = true; });
}
int32_t QOR_polygon_is_collisional(int32_t polygon) {
    return Ask(polygon, [](const PolygonValues& v) { return v.collisional; });
}

int32_t QOR_polygon_set_release_save_flag(int32_t polygon, int32_t flag) {
    // Any non-zero flag counts as set, and reads back as 1.
    return Edit(polygon, [&](PolygonValues& v) { v.releaseSave = flag != 0; });
}
int32_t QOR_polygon_get_release_save_flag(int32_t polygon) {
    return Ask(polygon, [](const PolygonValues& v) { return v.releaseSave; });
}

int32_t QOR_polygon_set_animation_frame(int32_t polygon, int32_t frame) {
    const Animation* a = AnimationOf(polygon);
    // The upper limit applies only when the polygon has an animation; without one, any frame from
    // 0 up is stored.
    if (frame < 0 || (a && static_cast<size_t>(frame) >= a->Positions()))
        return 0;
    return Edit(polygon, [&](PolygonValues& v) { v.animationFrame = frame; });
}
int32_t QOR_polygon_get_animation_frame(int32_t polygon) {
    return W().PolygonIndex(polygon) == kNone ? -1 : ValuesOf(static_cast<uint32_t>(polygon)).animationFrame;
}
int32_t QOR_polygon_update_animation(int32_t polygon, int32_t camera) {
    const Animation* a = AnimationOf(polygon);
    // The camera is only checked for being a camera, with 0 allowed; it has no influence on the
    // frame.
    if (!a || (camera != 0 && W().KindOf(camera) != Kind::Camera))
        return 0;
    // The frame comes from the running time alone, so it replaces whatever
    // QOR_polygon_set_animation_frame stored.
    const int32_t frame = PositionAt(*a, Seconds());
    return Edit(polygon, [&](PolygonValues& v) { v.animationFrame = frame; });
}

int32_t QOR_polygon_attach_my_own_data(int32_t polygon, const int32_t* data) {
    if (!data)
        return 0;
    // The value, not the address: the caller's variable may be gone by the time it is read.
    const int32_t value = *data;
    return Edit(polygon, [&](PolygonValues& v) { v.ownData = value; });
}
int32_t QOR_polygon_get_my_own_data(int32_t polygon) {
    // A bad handle gives 0, which can't be told from a stored 0.
    return W().PolygonIndex(polygon) == kNone ? 0 : ValuesOf(static_cast<uint32_t>(polygon)).ownData;
}

int32_t QOR_polygon_set_bilinear_filtering(int32_t polygon, int32_t mode) {
    Polygon* p = W().FindPolygon(polygon);
    if (!p || (mode != 0 && mode != 1))
        return 0;
    // The change is made on a copy and put back through SetMaterial, which leaves the other
    // material settings as they were.
    Material m = W().MaterialOf(*p);
    m.bilinear = static_cast<uint8_t>(mode);
    W().SetMaterial(*p, m);
    return 1;
}

int32_t QOR_polygon_set_own_normals(int32_t polygon, int32_t mode) {
    Polygon* p = W().FindPolygon(polygon);
    // Unlike the release save flag, the mode must be exactly 0 or 1; other numbers are refused
    // rather than taken as yes.
    if (!p || (mode != 0 && mode != 1))
        return 0;
    Material m = W().MaterialOf(*p);
    m.ownNormals = static_cast<uint8_t>(mode);
    W().SetMaterial(*p, m);
    return 1;
}
int32_t QOR_polygon_get_own_normals(int32_t polygon) {
    const Polygon* p = W().FindPolygon(polygon);
    // Gives the stored 0 or 1, with -1 kept for a bad handle.
    return p ? W().MaterialOf(*p).ownNormals : -1;
}

} // extern "C"
