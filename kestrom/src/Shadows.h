#pragma once

#include "Effects.h"
#include "Vec3.h"

#include <vector>

namespace kestrom {

class World;

// Casts a group's shadow on a plane: the triangles of its shown polygons (fans) projected from the
// light's location, or along its direction for a directional light, onto the caster's plane.
// Triangles with a corner on the far side of the plane from the light cast nothing. Appends three
// corners a triangle to `out`; false when the group or the light is gone or hidden.
bool CastShadow(World& world, const ShadowCaster& caster, std::vector<Vec3>& out);

} // namespace kestrom
