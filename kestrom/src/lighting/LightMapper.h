#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestrom {

class World;

// Bakes light maps: the light a polygon's surface receives, stored as one of its bitmaps.
//
// Method: the map spans the polygon in its plane; each texel centre is mapped to its point of the
// plane and lit by the engine's lighting model (Lighting) without the view-dependent specular
// part, weighted by the polygon's ambient and diffuse take. With ray tracing (asked by the call
// for every light, or by a light for itself), a light counts at a texel only when a shadow ray
// from the texel to the light meets no other shown polygon
// (Whitted, "An Improved Illumination Model for Shaded Display", CACM 1980), answered by the
// picking tree's bounding volume hierarchy, which every thread reads at once. The ray leaves from
// the polygon's point nearest the texel centre (a centre outside the polygon would otherwise lie
// under a neighbour that folds up), lifted off the plane by an offset that scales with the
// polygon's size and how far its points stand off the plane. The map is then
// filtered with a 3 x 3 binomial kernel (1 2 1, applied along rows and then columns), softening
// shadow edges, and quantised to an 8-bit palette by median cut like every bitmap.
//
// Polygons are baked in batches: small maps side by side on the engine's threads, large ones
// row by row on all of them; the bitmaps and materials are changed in the order of the
// polygons, one thread at a time, while the other maps are lit (which reads none of them), so a
// polygon bakes to the same texels alone or among many.
class LightMapper {
public:
    struct Settings {
        int32_t maxSize = 256, minSize = 1; // texels per side
        double samplingRate = 4;            // world units per texel; 0 gives the max size
        bool rayTracing = true;             // shadow rays for every light; else only for the
                                            // lights whose own ray tracing is on
        // 2: the map is the second bitmap, multiplied over the fill. 1: the map is the first
        // bitmap (the fill) and a bitmap fill moves to the second place; a colour fill is baked
        // into the map. Either way the polygon shows the same picture.
        int32_t bitmapNumber = 2;
    };

    // Why a polygon takes no map, the first reason found.
    enum class Obstacle : int32_t {
        None = 0,
        NoArea = 1,           // fewer than three points, no area, or not alive
        RepeatingTexture = 2, // fill coordinates leave 0..1: the map would repeat with the fill
        UnevenTexture = 3,    // fill coordinates that do not map the polygon affinely
        AnimationAsFill = 4,  // an animation fill cannot stand in the second place
    };

    // Largest map side made, whatever the max size asks: a larger map would cost memory and time
    // out of all proportion to a texel on screen.
    static constexpr int32_t kLargestSide = 4096;

    // Bakes each polygon (store indices) from the world's enabled lights. A colour-filled polygon
    // gets texture coordinates spanning it in its plane; a polygon with a bitmap or animation
    // keeps its own, which must map it affinely into 0..1 (the map is sampled at the fill's
    // coordinates). A polygon of fewer than three points or no area, or whose coordinates cannot
    // carry a map, is left as it was. A map the polygon alone shows is filled again in place.
    // Returns how many polygons got their map.
    static int32_t Create(World& world, const std::vector<uint32_t>& polygons, const Settings& settings);

    // What keeps a polygon (store index) from taking a map with these settings, as Create finds it.
    static Obstacle ObstacleOf(const World& world, uint32_t polygon, const Settings& settings);

    // Settings from the engine call's arguments; false for a max size below 1, a sampling rate
    // that is negative or not finite, or a bitmap number other than 1 and 2.
    static bool MakeSettings(int32_t maxSize, int32_t minSize, double samplingRate, int32_t rayTracing,
                             int32_t bitmapNumber, Settings& out);

    // The side in texels of a map over `extent` world units.
    static int32_t Side(double extent, const Settings& settings);

    // Whether a bitmap name is a light map's: its file name holds "_LIGHTMAP_", so the name
    // holds "LIGHTMAP_" after its first character and the textures panel leaves it out.
    static bool IsMapName(const std::string& name);
    // The name of a new map for polygon `handle`.
    static std::string MapName(uint32_t handle);
};

} // namespace kestrom
