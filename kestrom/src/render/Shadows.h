#pragma once

#include "base/Vec3.h"
#include "render/Effects.h"
#include "world/World.h"

#include <cmath>
#include <vector>

namespace kestrom {

// Casts a group's shadow on a plane: the triangles of its shown polygons (fans) projected from the
// light's location, or along its direction for a directional light, onto the caster's plane.
// Triangles with a corner on the far side of the plane from the light cast nothing. Appends three
// corners a triangle to `out`; false when the group or the light is gone or hidden.
bool CastShadow(World& world, const ShadowCaster& caster, std::vector<Vec3>& out);

// CastShadow in two steps, so that a big group's polygons can be cast in pieces on several
// threads: Begin lists the polygons that cast, Cast hands a polygon's triangles to
// `take(a, b, c)` as they are cast, keeping nothing.
class ShadowCast {
public:
    // False when the group or the light is gone or hidden.
    bool Begin(World& world, const ShadowCaster& caster, std::vector<uint32_t>& polygons);
    // Begin's first half: takes the light and the plane and tells what the cast is made from,
    // without listing the polygons; false as Begin.
    bool Aim(World& world, const ShadowCaster& caster, ShadowSource& source);
    // Begin's second half, after Aim.
    void List(const World& world, std::vector<uint32_t>& polygons) const;
    template <class Take> void Cast(const World& world, uint32_t polygon, Take&& take) const;

private:
    // A corner's shadow on the plane, or false when it casts none.
    bool Project(const Vec3& p, Vec3& q) const {
        const double s = Dot(n_, p) + d_;
        if (directional_) {
            const double t = -s / nDir_;
            if (!(t >= 0))
                return false;
            q = p + dir_ * t;
            return true;
        }
        const Vec3 ray = p - location_;
        const double den = Dot(n_, ray);
        if (den == 0)
            return false;
        const double k = -(Dot(n_, location_) + d_) / den;
        if (!(k >= 1 - 1e-12) || !std::isfinite(k))
            return false;
        q = location_ + ray * k;
        return true;
    }

    Vec3 n_, dir_, location_;
    double d_ = 0, nDir_ = 0;
    uint32_t root_ = 0;
    bool directional_ = false;
};

template <class Take> void ShadowCast::Cast(const World& world, uint32_t polygon, Take&& take) const {
    const Polygon& p = world.polygons[polygon];
    Vec3 first;
    if (!Project(world.PointPos(p.firstPoint), first))
        return;
    Vec3 prev;
    bool prevOk = Project(world.PointPos(p.firstPoint + 1), prev);
    for (uint32_t i = 2; i < p.count; ++i) {
        Vec3 next;
        const bool nextOk = Project(world.PointPos(p.firstPoint + i), next);
        if (prevOk && nextOk)
            take(first, prev, next);
        prev = next;
        prevOk = nextOk;
    }
}

} // namespace kestrom
