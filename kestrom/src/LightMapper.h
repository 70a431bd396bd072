#pragma once

#include <cstdint>

namespace kestrom {

class World;

// Bakes a polygon's light map: the light its surface receives, stored as its second bitmap.
//
// Method: the map spans the polygon in its plane; each texel centre is mapped to its point of the
// plane and lit by the engine's lighting model (Lighting) without the view-dependent specular
// part. With ray tracing, a light counts at a texel only when a shadow ray from the texel to the
// light meets no other shown polygon (Whitted, "An Improved Illumination Model for Shaded
// Display", CACM 1980), answered by the picking tree's bounding volume hierarchy. The smoothed
// variant then filters the map with a 3 x 3 binomial kernel (1 2 1), softening shadow edges. The
// colours are quantised to an 8-bit palette by median cut like every bitmap.
class LightMapper {
public:
    struct Settings {
        int32_t maxSize = 256, minSize = 1; // texels per side
        double samplingRate = 4;            // world units per texel; 0 gives the max size
        bool rayTracing = true;
        bool smooth = true; // false: each texel is its centre's light
    };

    // Largest map side made, whatever the max size asks: a larger map would cost memory and time
    // out of all proportion to a texel on screen.
    static constexpr int32_t kLargestSide = 4096;

    // `polygon` is a store index. A colour-filled polygon gets texture coordinates spanning it in
    // its plane; a polygon with a bitmap or animation keeps its own, which must map it affinely
    // into 0..1 (the map is sampled at the fill's coordinates). False, changing nothing, when the
    // polygon has no area or its coordinates cannot carry a map.
    static bool Create(World& world, uint32_t polygon, const Settings& settings);
};

} // namespace kestrom
