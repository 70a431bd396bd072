#pragma once

#include "Vec3.h"

#include <cstdint>
#include <vector>

namespace kestrom {

class World;

// The world's lights, prepared once per frame, and the light they cast on a vertex.
//
// Type bits: 1 directional (shines along its direction, no decay), 2 decay linearly and 4 decay
// as the square over the distance reach, 8 ambient, 16 diffuse, 32 specular. A light with none of
// the component bits gives all three, as the engine's default light does. Diffuse is Lambert's
// cosine law, specular Phong's reflection lobe (Phong, "Illumination for Computer Generated
// Pictures", CACM 1975).
class Lighting {
public:
    void Prepare(World& world, const Vec3& eye);
    // True when the world has an enabled light; without one the world is shown unlit.
    bool Active() const { return !lights_.empty(); }
    // Light on a point of a polygon in `group` (store index) with the unit normal `n`, per channel,
    // 1 being the fill's own colour.
    Vec3 At(const World& world, uint32_t group, const Vec3& p, const Vec3& n) const;

private:
    struct Source {
        Vec3 position, direction, colour;
        double ambient, diffuse, specular, shining, reach;
        int32_t type;
        uint32_t target; // group index, or kNone for the whole world
    };
    std::vector<Source> lights_;
    Vec3 eye_;
};

} // namespace kestrom
