/*
 * Projects a group's polygons onto a plane away from a light. Aim finds the group and the light
 * and stores the plane, the light's place and its direction in the ShadowCast; List then walks the
 * polygons from the root Aim stored, and Cast projects them one by one from the same stored
 * values. So Aim, alone or through Begin, must have returned true before List or Cast runs.
 * CastShadow goes through the whole sequence on the calling thread.
 */
#include "render/Shadows.h"

namespace kestrom {

namespace {

// Whether the group is drawn as far as its own and its fathers' flags go.
bool Shown(const World& world, uint32_t group) {
    // One disabled group on the climb hides all that lies below it. The climb stops before index
    // 0, so that entry's own flag is never looked at.
    for (uint32_t g = group; g != 0 && g != kNone; g = world.groups[g].father)
        if (world.groups[g].disabled)
            return false;
    return true;
}

} // namespace

bool ShadowCast::Aim(World& world, const ShadowCaster& caster, ShadowSource& source) {
    root_ = world.GroupIndex(static_cast<int32_t>(caster.group));
    const Light* found = world.FindEntity(world.lights, Kind::Light, static_cast<int32_t>(caster.light));
    if (root_ == kNone || root_ == 0 || !found || !Shown(world, root_))
        return false;
    const Light& light = found->activated ? *found->activated : *found;
    directional_ = (light.type & 1) != 0;
    n_ = Load3(caster.plane);
    d_ = caster.plane[3];
    dir_ = Normalized(light.direction);
    // Project divides by this for a directional light. With normal (0,1,0), d 0 and direction
    // (0,-1,0) it is -1, and a point at height 5 travels 5 to reach the plane.
    nDir_ = Dot(n_, dir_);
    location_ = light.location;
    if (directional_ && nDir_ == 0)
        return false; // light running along the plane
    // Every write of a point's position, of membership and of the shown flags counts in one of
    // the world's three edit counts.
    source.edits = world.editVersion;
    source.shows = world.ShowVersion();
    source.pool = world.PoolVersion();
    source.lightType = light.type & 1;
    source.location = light.location;
    source.direction = light.direction;
    return true;
}

void ShadowCast::List(const World& world, std::vector<uint32_t>& polygons) const {
    polygons.clear();
    uint32_t lastGroup = kNone;
    bool groupShown = false;
    for (uint32_t pi = world.FirstPolygonFrom(root_, root_); pi != kNone; pi = world.StepPolygon(pi, root_)) {
        const Polygon& p = world.polygons[pi];
        // The fathers are climbed again only when the group changes from one polygon to the next.
        if (p.group != lastGroup) {
            lastGroup = p.group;
            groupShown = Shown(world, p.group);
        }
        if (groupShown && !(p.flags & Polygon::kDisabled) && p.count >= 3)
            polygons.push_back(pi);
    }
}

bool ShadowCast::Begin(World& world, const ShadowCaster& caster, std::vector<uint32_t>& polygons) {
    polygons.clear();
    ShadowSource source;
    if (!Aim(world, caster, source))
        return false;
    List(world, polygons);
    return true;
}

bool CastShadow(World& world, const ShadowCaster& caster, std::vector<Vec3>& out) {
    ShadowCast cast;
    std::vector<uint32_t> polygons;
    if (!cast.Begin(world, caster, polygons))
        return false;
    for (const uint32_t pi : polygons)
        cast.Cast(world, pi, [&](const Vec3& a, const Vec3& b, const Vec3& c) {
            out.push_back(a);
            out.push_back(b);
            out.push_back(c);
        });
    return true;
}

} // namespace kestrom
