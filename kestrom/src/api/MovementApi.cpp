// The "engine" family's picking at a screen point, edge clipping, screen-to-world movements and
// the movement and collision tests, all through the picking tree.
#include "kestrom/kestrom.h"
#include "picking/PickTree.h"
#include "picking/ViewTransform.h"
#include "render/Effects.h"
#include "render/Renderer.h"
#include "render/SurfaceRegistry.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

using namespace kestrom;

namespace {

Camera* CurrentCamera() {
    World& w = World::Get();
    return w.FindEntity(w.cameras, Kind::Camera, static_cast<int32_t>(w.currentCamera));
}

std::optional<ViewTransform> CurrentView() {
    const Camera* c = CurrentCamera();
    Surface* s = SurfaceRegistry::Get().ByWindow(SurfaceRegistry::Get().currentWindow);
    if (!c || !s)
        return std::nullopt;
    return ViewTransform(*c, s->Width(), s->Height());
}

// The nearest drawn polygon at pixel (x, y) (store index), kNone when none.
uint32_t PolygonAt(int32_t x, int32_t y) {
    const auto view = CurrentView();
    if (!view || x < 0 || y < 0 || x >= view->Width() || y >= view->Height())
        return kNone;
    return PickTree::Get().Pick(World::Get(), *view, x, y, Renderer::Get().groupToRender).polygon;
}

bool Finite(const double* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i]))
            return false;
    return true;
}

// The screen mapping of a view: sx = cx - l f / d, sy = cy - u f / d in perspective (no division
// by d in a parallel view), found from the view itself.
struct ScreenMap {
    double cx, cy, f;
};
ScreenMap MapOf(const ViewTransform& view) {
    double cx, cy, sx, sy;
    view.ToScreen({1, 0, 0}, cx, cy);
    view.ToScreen({1, 1, 0}, sx, sy);
    return {cx, cy, cx - sx};
}

// The view ray through the continuous screen position (sx, sy), in camera space: origin, direction.
void CameraRay(const ViewTransform& view, const ScreenMap& m, double sx, double sy, Vec3& o, Vec3& d) {
    const double l = (m.cx - sx) / m.f, u = (m.cy - sy) / m.f;
    if (view.Perspective()) {
        o = {0, 0, 0};
        d = {1, l, u};
    } else {
        o = {0, l, u};
        d = {1, 0, 0};
    }
}

// World point of a camera-space point of the view.
Vec3 FromCamera(const ViewTransform& view, const Vec3& c) {
    const Vec3 eye = view.Eye();
    // The camera axes as the view sees them: ToCamera is a rotation about the eye.
    const Vec3 o = view.ToCamera(eye);
    const Vec3 ax = view.ToCamera(eye + Vec3{1, 0, 0}) - o, ay = view.ToCamera(eye + Vec3{0, 1, 0}) - o,
               az = view.ToCamera(eye + Vec3{0, 0, 1}) - o;
    // Inverse of a rotation: its transpose.
    return eye + Vec3{Dot(c, {ax.x, ax.y, ax.z}), Dot(c, {ay.x, ay.y, ay.z}), Dot(c, {az.x, az.y, az.z})};
}

// The movement from `from` to `to` against the world: the crossings that count, nearest first.
std::vector<PickTree::Crossing>& Crossings(const Vec3& from, const Vec3& to, uint32_t ignore,
                                           bool nearestOnly) {
    static std::vector<PickTree::Crossing> out;
    World& w = World::Get();
    const Effects& fx = Effects::Get();
    const Vec3 d = to - from;
    const bool backs = fx.ignoreBackFaces, dynamic = fx.ignoreDynamic;
    auto group = [&](uint32_t g) {
        if (dynamic && !w.groups[g].isStatic)
            return false;
        return ignore == kNone || !w.IsInside(g, ignore);
    };
    auto polygon = [&](uint32_t pi) {
        if (!backs)
            return true;
        // The front is the side from which the points run clockwise: against the Newell normal.
        // A polygon met from behind has its front along the movement.
        return Dot(w.NewellNormal(w.polygons[pi]), d) > 0;
    };
    if (d.x == 0 && d.y == 0 && d.z == 0) {
        out.clear();
        return out;
    }
    PickTree::Get().Cross(w, from, d, 1e-9, 1.0, nearestOnly, group, polygon, out);
    return out;
}

// The movement test in world space; -1 for an unknown group to ignore.
int32_t Possible(const Vec3& from, const Vec3& to, int32_t ignoreGroup, Vec3* hit, int32_t* polygon) {
    World& w = World::Get();
    uint32_t ignore = kNone;
    if (ignoreGroup != 0) {
        ignore = w.GroupIndex(ignoreGroup);
        if (ignore == kNone)
            return -1;
    }
    const auto& found = Crossings(from, to, ignore, true);
    if (polygon)
        *polygon = found.empty() ? 0 : static_cast<int32_t>(w.polygons[found[0].polygon].handle);
    if (found.empty())
        return 1;
    if (hit)
        *hit = from + (to - from) * found[0].t;
    return 0;
}

} // namespace

extern "C" {

int32_t QOR_engine_get_object_at_point_2D(int32_t x, int32_t y) {
    const uint32_t pi = PolygonAt(x, y);
    if (pi == kNone)
        return 0;
    const World& w = World::Get();
    return static_cast<int32_t>(w.groups[w.polygons[pi].group].handle);
}

int32_t QOR_engine_get_polygon_at_point_2D(int32_t x, int32_t y) {
    const uint32_t pi = PolygonAt(x, y);
    return pi == kNone ? 0 : static_cast<int32_t>(World::Get().polygons[pi].handle);
}

int32_t QOR_engine_mark_polygon_at_point(int32_t x, int32_t y) {
    const int32_t polygon = QOR_engine_get_polygon_at_point_2D(x, y);
    Effects::Get().marked = static_cast<uint32_t>(polygon);
    return polygon;
}

int32_t QOR_engine_clip_edge(const double* a, const double* b, double* clipped_a, double* clipped_b) {
    const auto view = CurrentView();
    if (!view || !a || !b || !clipped_a || !clipped_b || !Finite(a, 3) || !Finite(b, 3))
        return -1;
    const ScreenMap m = MapOf(*view);
    const Vec3 ca = view->ToCamera(Load3(a)), cb = view->ToCamera(Load3(b));
    const double w = view->Width(), h = view->Height();
    // Each bound as a function linear in camera space that is at least 0 inside: the near plane,
    // then sx >= 0, sx <= w, sy >= 0, sy <= h (times the depth in perspective).
    auto bounds = [&](const Vec3& c, double g[5]) {
        const double k = view->Perspective() ? c.x : 1.0;
        g[0] = c.x - view->Near();
        g[1] = m.cx * k - m.f * c.y;
        g[2] = (w - m.cx) * k + m.f * c.y;
        g[3] = m.cy * k - m.f * c.z;
        g[4] = (h - m.cy) * k + m.f * c.z;
    };
    double ga[5], gb[5];
    bounds(ca, ga);
    bounds(cb, gb);
    double t0 = 0, t1 = 1;
    for (int i = 0; i < 5; ++i) {
        if (ga[i] < 0 && gb[i] < 0)
            return 0;
        if (ga[i] < 0)
            t0 = std::max(t0, ga[i] / (ga[i] - gb[i]));
        else if (gb[i] < 0)
            t1 = std::min(t1, ga[i] / (ga[i] - gb[i]));
    }
    if (t0 > t1)
        return 0;
    const Vec3 pa = Load3(a), pb = Load3(b);
    const Vec3 outA = pa + (pb - pa) * t0, outB = pa + (pb - pa) * t1;
    Store3(outA, clipped_a);
    Store3(outB, clipped_b);
    return 1;
}

int32_t QOR_engine_translate_movement_on_screen_to_movement_in_world(const double* point, double* movement,
                                                                     int32_t dx, int32_t dy) {
    const auto view = CurrentView();
    if (!view || !point || !movement || !Finite(point, 3))
        return 0;
    const Vec3 c = view->ToCamera(Load3(point));
    if (view->Perspective() && !(c.x > 0))
        return 0;
    const ScreenMap m = MapOf(*view);
    // Right on the screen is against the left axis, down against the up axis.
    const double scale = (view->Perspective() ? c.x : 1.0) / m.f;
    const Vec3 moved = {c.x, c.y - dx * scale, c.z - dy * scale};
    Store3(FromCamera(*view, moved) - FromCamera(*view, c), movement);
    return 1;
}

int32_t QOR_engine_translate_movement_on_screen_to_world(const double* point, double* movement, int32_t dx,
                                                         int32_t dy) {
    const auto view = CurrentView();
    if (!view || !point || !movement || !Finite(point, 3))
        return 0;
    const Vec3 p = Load3(point);
    const Vec3 c = view->ToCamera(p);
    if (view->Perspective() && !(c.x > 0))
        return 0;
    const ScreenMap m = MapOf(*view);
    double sx, sy;
    view->ToScreen(c, sx, sy);
    Vec3 o, d;
    CameraRay(*view, m, sx + dx, sy + dy, o, d);
    const Vec3 wo = FromCamera(*view, o), wd = FromCamera(*view, o + d) - wo;
    if (std::fabs(wd.z) < 1e-12 * Length(wd))
        return 0;
    const double t = (p.z - wo.z) / wd.z;
    if (!(t > 0) || !std::isfinite(t))
        return 0;
    Vec3 target = wo + wd * t;
    target.z = p.z;
    Store3(target - p, movement);
    return 1;
}

int32_t QOR_engine_is_movement_possible(const double* from, const double* to, int32_t ignore_group,
                                        double* collision_point, int32_t* polygon) {
    if (!from || !to || !Finite(from, 3) || !Finite(to, 3))
        return -1;
    Vec3 hit;
    const int32_t r = Possible(Load3(from), Load3(to), ignore_group, &hit, polygon);
    if (r == 0 && collision_point)
        Store3(hit, collision_point);
    return r;
}

int32_t QOR_engine_is_movement_possible_camera_space(const double* from, const double* to,
                                                     int32_t ignore_group, double* collision_point,
                                                     int32_t* polygon) {
    const Camera* cam = CurrentCamera();
    if (!cam || !from || !to || !Finite(from, 3) || !Finite(to, 3))
        return -1;
    const Vec3 ax[3] = {Normalized(cam->axes[0]), Normalized(cam->axes[1]), Normalized(cam->axes[2])};
    auto toWorld = [&](const double* c) {
        return cam->location + ax[0] * c[0] + ax[1] * c[1] + ax[2] * c[2];
    };
    Vec3 hit;
    const int32_t r = Possible(toWorld(from), toWorld(to), ignore_group, &hit, polygon);
    if (r == 0 && collision_point) {
        const Vec3 rel = hit - cam->location;
        Store3({Dot(rel, ax[0]), Dot(rel, ax[1]), Dot(rel, ax[2])}, collision_point);
    }
    return r;
}

int32_t QOR_engine_get_number_of_collisions(const double* from, const double* to, double* first_collision) {
    if (!from || !to || !Finite(from, 3) || !Finite(to, 3))
        return -1;
    const Vec3 a = Load3(from), b = Load3(to);
    const auto& found = Crossings(a, b, kNone, false);
    if (!found.empty() && first_collision)
        Store3(a + (b - a) * found[0].t, first_collision);
    return static_cast<int32_t>(found.size());
}

void QOR_engine_ignore_back_faced_polygons_for_collision_detection(int32_t yes_or_no) {
    Effects::Get().ignoreBackFaces = yes_or_no != 0;
}

void QOR_engine_ignore_dynamic_objects_for_collision_detection(int32_t yes_or_no) {
    Effects::Get().ignoreDynamic = yes_or_no != 0;
}

} // extern "C"
