/*
 * Merges a polygon's two pictures into one 8-bit fill, or swaps them between their places. Both
 * operations edit a copy of the polygon's material and write it back through the world as their
 * last step, so each failing return leaves the material untouched. A merge first decides which
 * picture is the texture and which the light, has a new picture built from them texel by texel,
 * adds that to the bitmap store, and only then points the material at it.
 */
#include "pictures/PolygonBitmaps.h"

#include "pictures/ColourQuantiser.h"
#include "world/BitmapStore.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace kestrom {

namespace {

// A picture to merge: a bitmap, or one colour all over.
struct Source {
    // Null means one colour all over; it counts as 1 by 1, so it never sets the merged size. A
    // bitmap set here must pass Usable before Index reads it, as nothing below checks its pixels
    // or index count.
    const Bitmap* bitmap = nullptr;
    uint32_t colour = 0;
    int32_t Width() const { return bitmap ? bitmap->pixels->width : 1; }
    int32_t Height() const { return bitmap ? bitmap->pixels->height : 1; }
    // The palette index at (u, v) in 0..1, -1 for a colour.
    int32_t Index(double u, double v) const {
        if (!bitmap)
            return -1;
        const BitmapPixels& p = *bitmap->pixels;
        // A picture 2 wide read for a result 4 wide gets u = 0.125, 0.375, 0.625, 0.875 and so
        // columns 0, 0, 1, 1. The min keeps u = 1 inside the last column.
        const int32_t x = std::min(static_cast<int32_t>(u * p.width), p.width - 1);
        const int32_t y = std::min(static_cast<int32_t>(v * p.height), p.height - 1);
        return p.indices[static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)];
    }
    uint32_t Rgb(int32_t index) const { return index < 0 ? colour : bitmap->pixels->palette[index]; }
};

bool Usable(const Bitmap* b) {
    return b && b->pixels && b->pixels->width > 0 && b->pixels->height > 0 &&
           b->pixels->indices.size() >= static_cast<size_t>(b->pixels->width) * b->pixels->height;
}

// With t = l = 0.5 the functions give 0.25, 1, 0.75 and 0.5 in turn. Factors can push the result
// outside 0..1, so the caller clamps it.
double Combine(int32_t function, double t, double l) {
    switch (function) {
    case PolygonBitmaps::kMultiply:
        return t * l;
    case PolygonBitmaps::kAdd:
        return t + l;
    case PolygonBitmaps::kScreen:
        return 1 - (1 - t) * (1 - l);
    default:
        return std::max(t, l);
    }
}

} // namespace

bool PolygonBitmaps::Merge(World& world, uint32_t polygon, bool lightOnSecond, int32_t function, double f1,
                           double f2, int32_t maxBrightness) {
    if (function < kMultiply || function > kLighter || !std::isfinite(f1) || !std::isfinite(f2))
        return false;
    Polygon& p = world.polygons[polygon];
    Material m = world.MaterialOf(p);
    if (m.fillType == 0)
        return false;
    const BitmapStore& store = BitmapStore::Get();
    const Bitmap* fill = m.fillType == 1 ? store.Find(m.fill) : nullptr;
    const Bitmap* second = store.Find(m.secondBitmap);
    Source texture, light;
    texture.colour = (uint32_t{m.rgb[0]} << 16) | (uint32_t{m.rgb[1]} << 8) | m.rgb[2];
    if (lightOnSecond) {
        texture.bitmap = fill;
        light.bitmap = second;
    } else {
        texture.bitmap = second;
        light.bitmap = fill;
    }
    // MergePictures reads a null texture as the plain colour, so without this check the fill would
    // be merged with the fill colour. A missing light map needs no check here: MergePictures
    // refuses it.
    if (!lightOnSecond && !second)
        return false;
    int16_t clearAt = -1;
    auto pixels =
        MergePictures(texture.bitmap, texture.colour, light.bitmap, function, f1, f2, maxBrightness, clearAt);
    if (!pixels)
        return false;
    const uint32_t merged =
        BitmapStore::Get().Add("polygon" + std::to_string(p.handle) + "_merged", clearAt, std::move(pixels));
    if (merged == 0)
        return false;
    m.fillType = 1;
    m.fill = merged;
    // The light is now part of the fill; left in second place it would be multiplied in again when
    // drawn.
    m.secondBitmap = 0;
    world.SetMaterial(p, m);
    return true;
}

std::shared_ptr<BitmapPixels> PolygonBitmaps::MergePictures(const Bitmap* textureBitmap, uint32_t colour,
                                                            const Bitmap* lightBitmap, int32_t function,
                                                            double f1, double f2, int32_t maxBrightness,
                                                            int16_t& transparent) {
    transparent = -1;
    if (function < kMultiply || function > kLighter || !std::isfinite(f1) || !std::isfinite(f2))
        return nullptr;
    Source texture, light;
    texture.bitmap = textureBitmap;
    texture.colour = colour;
    light.bitmap = lightBitmap;
    if (!Usable(light.bitmap) || (texture.bitmap && !Usable(texture.bitmap)))
        return nullptr;

    const int32_t width = std::max(texture.Width(), light.Width());
    const int32_t height = std::max(texture.Height(), light.Height());
    const int32_t clearIndex = texture.bitmap ? texture.bitmap->transparentIndex : -1;
    const int32_t lightClear = light.bitmap->transparentIndex;
    const double cap = std::clamp(maxBrightness, 0, 255) / 255.0;
    std::vector<uint32_t> rgb;
    // One flag per texel of the result, while `rgb` receives the opaque texels only; the last loop
    // joins the two again.
    std::vector<uint8_t> clear(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    rgb.reserve(clear.size());
    bool anyClear = false;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const double u = (x + 0.5) / width, v = (y + 0.5) / height;
            const int32_t ti = texture.Index(u, v), li = light.Index(u, v);
            const uint32_t t = texture.Rgb(ti);
            // A plain colour has index -1, and so does a texture's missing transparent index; the
            // first test keeps the two from matching.
            if (ti >= 0 && ti == clearIndex) {
                clear[static_cast<size_t>(y) * width + x] = 1;
                anyClear = true;
                continue;
            }
            // The texture's colour goes in unchanged here, without `f1` or the brightness cap.
            if (li == lightClear) {
                rgb.push_back(t);
                continue;
            }
            const uint32_t l = light.Rgb(li);
            uint32_t out = 0;
            for (int shift = 16; shift >= 0; shift -= 8) {
                // Multiplying 200 by 128 with both factors 1 gives 0.784 * 0.502 = 0.394, stored
                // as 100; a maximum brightness of 90 would store 90.
                const double c =
                    Combine(function, f1 * ((t >> shift) & 0xFF) / 255.0, f2 * ((l >> shift) & 0xFF) / 255.0);
                out |= static_cast<uint32_t>(std::lround(std::clamp(c, 0.0, cap) * 255)) << shift;
            }
            rgb.push_back(out);
        }

    // The opaque texels share at most 255 entries when one is kept for the transparent texels.
    BitmapPixels opaque;
    ColourQuantiser::Quantise(rgb.data(), rgb.size(), opaque, anyClear ? 255 : 256);
    auto pixels = std::make_shared<BitmapPixels>(opaque);
    pixels->width = width;
    pixels->height = height;
    pixels->indices.resize(clear.size());
    int16_t clearAt = -1;
    if (anyClear) {
        // The first entry after the opaque colours: with 255 of them the transparent index is 255
        // and the palette is full at 256.
        clearAt = static_cast<int16_t>(opaque.paletteSize);
        pixels->palette[static_cast<size_t>(clearAt)] =
            texture.bitmap->pixels->palette[static_cast<size_t>(clearIndex)];
        pixels->paletteSize = static_cast<uint16_t>(clearAt + 1);
    }
    // `k` moves on at opaque texels only, matching the row order in which `rgb` was filled.
    for (size_t i = 0, k = 0; i < clear.size(); ++i)
        pixels->indices[i] = clear[i] ? static_cast<uint8_t>(clearAt) : opaque.indices[k++];
    transparent = clearAt;
    return pixels;
}

bool PolygonBitmaps::Switch(World& world, uint32_t polygon) {
    Polygon& p = world.polygons[polygon];
    Material m = world.MaterialOf(p);
    if (m.fillType == 0)
        return false;
    const uint32_t fill = m.fillType == 1 ? m.fill : 0;
    if (fill == 0 && m.secondBitmap == 0)
        return false;
    // Chosen before `secondBitmap` is overwritten below. A colour fill with second bitmap 7
    // becomes bitmap fill 7 with no second; switching again gives back the colour, since `rgb` is
    // never touched, and 7 in second place.
    m.fillType = m.secondBitmap != 0 ? 1 : 2;
    m.fill = m.secondBitmap;
    m.secondBitmap = fill;
    world.SetMaterial(p, m);
    return true;
}

} // namespace kestrom
