/*
 * Fills triangles into a band of rows of a 32-bit picture, keeping per pixel the greatest depth
 * value drawn so far. Draw picks one of four builds of Fill, so the pixel loop carries no run-time
 * choice of mapping or fog. Fill works out edges and gradients once per triangle, solves each row
 * for the span it covers, then steps the values along it. Vertex attributes must arrive already
 * multiplied by the vertex's w, since each pixel divides them by the interpolated w. Blended
 * triangles read the picture and leave depth alone, so whatever lies behind them has to be drawn
 * first.
 */
#include "Rasteriser.h"

#include <algorithm>
#include <cmath>

namespace kestrom {

namespace {

inline uint32_t Channel(uint32_t c, int shift) {
    return (c >> shift) & 0xFFu;
}
inline uint32_t Pack(uint32_t r, uint32_t g, uint32_t b) {
    // The sums of the adding blends pass 255 and would carry into the next channel without the
    // clamp: 200 + 100 is stored as 255. Alpha is set to full.
    return 0xFF000000u | (std::min(r, 255u) << 16) | (std::min(g, 255u) << 8) | std::min(b, 255u);
}
inline uint8_t Texel(const PaletteImage& img, float u, float v) {
    // Coordinates 0 to 1 span the picture; outside it the picture repeats.
    const float fu = u - std::floor(u), fv = v - std::floor(v);
    int32_t x = static_cast<int32_t>(fu * img.width), y = static_cast<int32_t>(fv * img.height);
    // For a tiny negative coordinate such as -1e-9 the fraction rounds to exactly 1, which gives x
    // = width; the clamp brings it back to the last column.
    x = std::min(std::max(x, 0), img.width - 1);
    y = std::min(std::max(y, 0), img.height - 1);
    return img.indices[static_cast<size_t>(y) * static_cast<size_t>(img.stride) + static_cast<size_t>(x)];
}

} // namespace

// Each channel is blended alone in whole numbers, rounding down. With src 200 over dst 100, code
// 67 gives 175, code 82 gives 150, code 68 gives 125 and code 49 gives 78. An unlisted code
// replaces the pixel with src.
uint32_t BlendPixel(uint8_t code, uint32_t src, uint32_t dst) {
    uint32_t out[3];
    for (int k = 0; k < 3; ++k) {
        const int shift = 16 - 8 * k;
        const uint32_t s = Channel(src, shift), d = Channel(dst, shift);
        switch (code) {
        case 49:
            out[k] = d * s / 255;
            break; // dark filter: multiply
        case 67:
            out[k] = (3 * s + d) / 4;
            break; // opaque filter
        case 82:
            out[k] = (s + d) / 2;
            break; // normal
        case 68:
            out[k] = (s + 3 * d) / 4;
            break; // control
        case 50:
            out[k] = s + d;
            break; // bright transparent: add
        case 66:
            out[k] = d + s / 2;
            break; // bright translucent
        case 34:
            out[k] = 255 - (255 - s) * (255 - d) / 255;
            break; // light source: screen
        case 81:
            out[k] = d * (255 - s) / 255;
            break; // inverse
        default:
            out[k] = s;
            break;
        }
    }
    return Pack(out[0], out[1], out[2]);
}

// Both buffers are addressed from row 0 of the picture, not from y0, so rasterisers with separate
// row ranges can share them without writing the same rows. The range excludes y1. The fourth fog
// value is only an on/off flag for Draw.
Rasteriser::Rasteriser(uint32_t* pixels, int32_t width, size_t stride, float* depth, int32_t y0, int32_t y1,
                       uint32_t fogRgb, bool fogged)
    : pixels_(pixels), stride_(stride), depth_(depth), width_(width), y0_(y0),
      y1_(y1), fog_{static_cast<float>(Channel(fogRgb, 16)), static_cast<float>(Channel(fogRgb, 8)),
                    static_cast<float>(Channel(fogRgb, 0)), fogged ? 1.0f : 0.0f} {}

void Rasteriser::Draw(const RasterTriangle& t, const RasterShade& shade) {
    // A light map needs u and v as much as a texture does, so either one selects the mapped fill.
    const bool mapped = shade.texture.indices != nullptr || shade.lightMap.indices != nullptr;
    const bool fogged = fog_[3] != 0;
    if (mapped)
        fogged ? Fill<true, true>(t, shade) : Fill<true, false>(t, shade);
    else
        fogged ? Fill<false, true>(t, shade) : Fill<false, false>(t, shade);
}

template <bool kMapped, bool kFog> void Rasteriser::Fill(const RasterTriangle& t, const RasterShade& shade) {
    const RasterVertex* p0 = &t.v[0];
    const RasterVertex* p1 = &t.v[1];
    const RasterVertex* p2 = &t.v[2];
    double area = (static_cast<double>(p1->x) - p0->x) * (static_cast<double>(p2->y) - p0->y) -
                  (static_cast<double>(p2->x) - p0->x) * (static_cast<double>(p1->y) - p0->y);
    // Written as a negation so that a NaN area is turned away along with zero, before the division
    // by area below.
    if (!(std::fabs(area) > 0))
        return;
    // Swapping two corners gives both windings a positive area, so inside is the positive side of
    // every edge and triangles facing either way are filled.
    if (area < 0) {
        std::swap(p1, p2);
        area = -area;
    }
    // A row counts when its centre y + 0.5 lies from the top up to, but not at, the bottom. A
    // triangle from 1.2 to 3.5 covers rows 1 and 2; row 3 is left to a neighbour below.
    const int32_t ya = std::max(y0_, static_cast<int32_t>(std::ceil(std::min({p0->y, p1->y, p2->y}) - 0.5f)));
    const int32_t yb = std::min(y1_, static_cast<int32_t>(std::ceil(std::max({p0->y, p1->y, p2->y}) - 0.5f)));
    if (ya >= yb)
        return;
    const RasterVertex* pv[3] = {p0, p1, p2};
    // Edge i runs from vertex i to vertex i + 1: E = A x + B y + C >= 0 inside. An edge shared by
    // two triangles has exactly negated coefficients in the other, and so has its reciprocal, so
    // both find the same crossing on every row.
    double ea[3], eb[3], ec[3], inv[3];
    for (int i = 0; i < 3; ++i) {
        const RasterVertex& a = *pv[i];
        const RasterVertex& b = *pv[(i + 1) % 3];
        ea[i] = static_cast<double>(a.y) - b.y;
        eb[i] = static_cast<double>(b.x) - a.x;
        ec[i] = static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
        // A level edge has no crossing with a row; its 0 is never used, as the row loop tests only
        // its sign.
        inv[i] = ea[i] != 0 ? 1.0 / ea[i] : 0.0;
    }
    // Plane gradients of depth, weight, light and what the shade needs of the rest.
    constexpr int kUv = 5, kFogAt = kMapped ? 7 : 5;
    // Eight lanes whatever the count, so the steps along a row go as whole vector operations.
    constexpr int kLanes = 8;
    // Lanes hold depth, w, three light channels, then u and v if mapped, then fog. Mapped with fog
    // fills all eight; unused lanes stay zero.
    alignas(32) float f0[kLanes] = {}, dx[kLanes] = {}, dy[kLanes] = {};
    const double x10 = static_cast<double>(p1->x) - p0->x, y10 = static_cast<double>(p1->y) - p0->y;
    const double x20 = static_cast<double>(p2->x) - p0->x, y20 = static_cast<double>(p2->y) - p0->y;
    const double perArea = 1.0 / area;
    // Solves the plane through the three corner values, relying on the corner order after the
    // swap. For corners (0,0), (4,0), (0,4) with values 10, 18, 10 the area is 16 and dx = 8 * 4 /
    // 16 = 2, dy = 0.
    auto gradient = [&](int k, float a0, float a1, float a2) {
        const double d1 = static_cast<double>(a1) - a0, d2 = static_cast<double>(a2) - a0;
        f0[k] = a0;
        dx[k] = static_cast<float>((d1 * y20 - d2 * y10) * perArea);
        dy[k] = static_cast<float>((d2 * x10 - d1 * x20) * perArea);
    };
    gradient(0, p0->z, p1->z, p2->z);
    gradient(1, p0->w, p1->w, p2->w);
    gradient(2, p0->a[kAttrRed], p1->a[kAttrRed], p2->a[kAttrRed]);
    gradient(3, p0->a[kAttrGreen], p1->a[kAttrGreen], p2->a[kAttrGreen]);
    gradient(4, p0->a[kAttrBlue], p1->a[kAttrBlue], p2->a[kAttrBlue]);
    if constexpr (kMapped) {
        gradient(kUv, p0->a[kAttrU], p1->a[kAttrU], p2->a[kAttrU]);
        gradient(kUv + 1, p0->a[kAttrV], p1->a[kAttrV], p2->a[kAttrV]);
    }
    if constexpr (kFog)
        gradient(kFogAt, p0->a[kAttrFog], p1->a[kAttrFog], p2->a[kAttrFog]);

    const bool textured = shade.texture.indices != nullptr;
    const bool lightMapped = shade.lightMap.indices != nullptr;
    const float flat[3] = {static_cast<float>(Channel(shade.rgb, 16)),
                           static_cast<float>(Channel(shade.rgb, 8)),
                           static_cast<float>(Channel(shade.rgb, 0))};

    for (int32_t y = ya; y < yb; ++y) {
        const double yc = y + 0.5;
        double lo = -1e30, hi = 1e30;
        bool empty = false;
        for (int i = 0; i < 3; ++i) {
            const double rest = eb[i] * yc + ec[i];
            if (ea[i] > 0)
                lo = std::max(lo, -rest * inv[i]);
            else if (ea[i] < 0)
                hi = std::min(hi, -rest * inv[i]);
            else if (rest < 0 || (rest == 0 && eb[i] < 0))
                empty = true;
        }
        if (empty || !(lo < hi))
            continue;
        // The limits of 1e9 keep the conversion within int32_t for nearly level edges. Pixel
        // centres decide again: a span from 0 to 3.5 covers pixels 0 to 2.
        const int32_t xa = std::max(0, static_cast<int32_t>(std::ceil(std::max(lo, -1e9) - 0.5)));
        const int32_t xb = std::min(width_, static_cast<int32_t>(std::ceil(std::min(hi, 1e9) - 0.5)));
        if (xa >= xb)
            continue;
        alignas(32) float v[kLanes];
        // Values are computed afresh at the first pixel centre of each row, so rounding from the
        // steps does not build up down the triangle.
        const double ox = xa + 0.5 - p0->x, oy = yc - p0->y;
        for (int k = 0; k < kLanes; ++k)
            v[k] = static_cast<float>(f0[k] + dx[k] * ox + dy[k] * oy);
        uint32_t* row = pixels_ + static_cast<size_t>(y) * stride_;
        float* zrow = depth_ + static_cast<size_t>(y) * static_cast<size_t>(width_);
        for (int32_t x = xa; x < xb; ++x) {
            // Greater is nearer, and at equal depth the earlier pixel stays.
            if (v[0] > zrow[x]) {
                // Attributes times w are linear on the screen, the attributes themselves are not.
                // Halfway between u = 0 at w = 1 and u = 1 at w = 0.25, this gives 0.125 / 0.625 =
                // 0.2.
                const float w = 1.0f / v[1];
                float c[3];
                bool drawn = true;
                if constexpr (kMapped) {
                    const float u = v[kUv] * w, vv = v[kUv + 1] * w;
                    if (textured) {
                        const uint8_t index = Texel(shade.texture, u, vv);
                        // A transparent texel writes neither colour nor depth, so later triangles
                        // behind it still show through the gap.
                        drawn = index != shade.transparentIndex;
                        const uint32_t rgb = shade.texture.palette[index];
                        c[0] = static_cast<float>(Channel(rgb, 16));
                        c[1] = static_cast<float>(Channel(rgb, 8));
                        c[2] = static_cast<float>(Channel(rgb, 0));
                    } else {
                        c[0] = flat[0];
                        c[1] = flat[1];
                        c[2] = flat[2];
                    }
                    if (drawn) {
                        float light[3] = {v[2] * w, v[3] * w, v[4] * w};
                        if (lightMapped) {
                            const uint32_t lm = shade.lightMap.palette[Texel(shade.lightMap, u, vv)];
                            light[0] *= Channel(lm, 16) * (1.0f / 255);
                            light[1] *= Channel(lm, 8) * (1.0f / 255);
                            light[2] *= Channel(lm, 0) * (1.0f / 255);
                        }
                        for (int k = 0; k < 3; ++k)
                            c[k] = std::min(c[k] * light[k], 255.0f);
                    }
                } else {
                    for (int k = 0; k < 3; ++k)
                        c[k] = std::min(flat[k] * (v[2 + k] * w), 255.0f);
                }
                if (drawn) {
                    float fog = 0;
                    if constexpr (kFog)
                        fog = std::min(std::max(v[kFogAt] * w, 0.0f), 1.0f);
                    uint32_t out[3];
                    // Fog mixes in before any blending, and the half rounds to nearest: 200 with
                    // fog colour 100 at 0.25 gives 175.
                    for (int k = 0; k < 3; ++k)
                        out[k] = static_cast<uint32_t>(c[k] + (fog_[k] - c[k]) * fog + 0.5f);
                    const uint32_t src = Pack(out[0], out[1], out[2]);
                    if (shade.blend == 0) {
                        row[x] = src;
                        zrow[x] = v[0];
                    } else {
                        // Glass lets what lies behind it show, so it keeps the depth of what is behind.
                        row[x] = BlendPixel(shade.blend, src, row[x]);
                    }
                }
            }
            // Steps for hidden and transparent pixels too, or the rest of the row would lag behind
            // its position.
            for (int k = 0; k < kLanes; ++k)
                v[k] += dx[k];
        }
    }
}

} // namespace kestrom
