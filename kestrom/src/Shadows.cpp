/*
 * Flattens the shown polygons under a group onto a plane as a light throws them, and appends the
 * result as loose triangles. The group and the light are looked up first; then each polygon is cut
 * into a fan from its first corner, and a corner that casts nothing drops the triangles that use
 * it. `out` is added to, not cleared, and no state is kept between calls.
 */
#include "Shadows.h"

#include "World.h"

#include <cmath>

namespace kestrom {

namespace {

// Whether the group is drawn as far as its own and its fathers' flags go.
bool Shown(const World& world, uint32_t group) {
    // Group 0 and kNone end the climb, so the flag of group 0 itself is not looked at.
    for (uint32_t g = group; g != 0 && g != kNone; g = world.groups[g].father)
        if (world.groups[g].disabled)
            return false;
    return true;
}

} // namespace

bool CastShadow(World& world, const ShadowCaster& caster, std::vector<Vec3>& out) {
    const uint32_t root = world.GroupIndex(static_cast<int32_t>(caster.group));
    const Light* found = world.FindEntity(world.lights, Kind::Light, static_cast<int32_t>(caster.light));
    if (root == kNone || root == 0 || !found || !Shown(world, root))
        return false;
    const Light& light = found->activated ? *found->activated : *found;
    const bool directional = (light.type & 1) != 0;
    const Vec3 n = Load3(caster.plane);
    const double d = caster.plane[3];
    const Vec3 dir = Normalized(light.direction);
    const double nDir = Dot(n, dir);
    if (directional && nDir == 0)
        return false; // light running along the plane
    // A corner's shadow on the plane, or false when it casts none.
    auto project = [&](const Vec3& p, Vec3& q) {
        const double s = Dot(n, p) + d;
        if (directional) {
            // With n = (0, 0, 1), d = 0 and dir = (0, 0, -1), a corner at height 4 has s = 4 and t
            // = 4 and lands at height 0. The negated test also turns away NaN.
            const double t = -s / nDir;
            if (!(t >= 0))
                return false;
            q = p + dir * t;
            return true;
        }
        const Vec3 ray = p - light.location;
        const double den = Dot(n, ray);
        if (den == 0)
            return false;
        // A light at height 10 over the plane z = 0 and a corner at height 4 give den = -6 and k =
        // 10 / 6. Below 1 the plane would cut the ray before the corner; the small slack admits
        // corners lying on the plane.
        const double k = -(Dot(n, light.location) + d) / den;
        if (!(k >= 1 - 1e-12) || !std::isfinite(k))
            return false;
        q = light.location + ray * k;
        return true;
    };
    uint32_t lastGroup = kNone;
    bool groupShown = false;
    for (uint32_t pi = world.FirstPolygonFrom(root, root); pi != kNone; pi = world.StepPolygon(pi, root)) {
        const Polygon& p = world.polygons[pi];
        if (p.group != lastGroup) {
            lastGroup = p.group;
            groupShown = Shown(world, p.group);
        }
        if (!groupShown || (p.flags & Polygon::kDisabled) || p.count < 3)
            continue;
        Vec3 first;
        // Each triangle of the fan uses the first corner, so without it the polygon casts nothing.
        if (!project(world.PointPos(p.firstPoint), first))
            continue;
        Vec3 prev;
        bool prevOk = project(world.PointPos(p.firstPoint + 1), prev);
        for (uint32_t i = 2; i < p.count; ++i) {
            Vec3 next;
            const bool nextOk = project(world.PointPos(p.firstPoint + i), next);
            if (prevOk && nextOk) {
                out.push_back(first);
                out.push_back(prev);
                out.push_back(next);
            }
            prev = next;
            prevOk = nextOk;
        }
    }
    return true;
}

} // namespace kestrom
