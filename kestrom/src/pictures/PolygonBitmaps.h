#pragma once

#include <cstdint>
#include <memory>

namespace kestrom {

class World;
struct Bitmap;
struct BitmapPixels;

// A polygon's two bitmaps, its fill and its second bitmap (the light map), which the renderer
// samples at the same coordinates and multiplies: switched between their places, or merged into
// one fill.
//
// Method of the merge: the result has the larger width and height of the two; each texel takes
// both pictures at its centre, as the renderer's nearest sampling does, combines them channel by
// channel with the chosen function and factors, caps the result at the maximum brightness, and
// is quantised to 8 bits by median cut. A transparent texel of the texture stays transparent
// (the result keeps one palette entry for it); a transparent texel of the light map leaves the
// texture as it is, as the renderer shows it.
class PolygonBitmaps {
public:
    enum MergeFunction : int32_t { kMultiply = 0, kAdd = 1, kScreen = 2, kLighter = 3 };

    // `polygon` is a store index. `lightOnSecond` tells which bitmap is the light map (the other
    // is the texture, or the fill colour). False, changing nothing, when the polygon has no light
    // map or texture to merge, is filled with an animation, or the function or factors are bad.
    static bool Merge(World& world, uint32_t polygon, bool lightOnSecond, int32_t function, double f1,
                      double f2, int32_t maxBrightness);
    // Swaps the fill bitmap and the second bitmap; a missing one is the fill colour in the first
    // place and nothing in the second. False when there is nothing to switch or the fill is an
    // animation.
    static bool Switch(World& world, uint32_t polygon);
    // The merged picture of a texture (or, when null, the colour 0x00RRGGBB all over) and a
    // light map, by the method above; `transparent` receives its transparent index (-1 none).
    // Null when a picture is unusable or the function or factors are bad.
    static std::shared_ptr<BitmapPixels> MergePictures(const Bitmap* texture, uint32_t colour,
                                                       const Bitmap* light, int32_t function, double f1,
                                                       double f2, int32_t maxBrightness,
                                                       int16_t& transparent);
};

} // namespace kestrom
