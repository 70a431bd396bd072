#include "render/Rasteriser.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

namespace kestrom {

namespace {

inline uint32_t Channel(uint32_t c, int shift) {
    return (c >> shift) & 0xFFu;
}
inline uint32_t Pack(uint32_t r, uint32_t g, uint32_t b) {
    return 0xFF000000u | (std::min(r, 255u) << 16) | (std::min(g, 255u) << 8) | std::min(b, 255u);
}

// Four lanes at once in the compiler's portable vector types (one SSE register on x86-64).
using F4 = float __attribute__((vector_size(16)));
using I4 = int32_t __attribute__((vector_size(16)));
using D2 = double __attribute__((vector_size(16)));

inline D2 Splat2(double v) {
    return D2{v, v};
}
inline F4 Splat(float v) {
    return F4{v, v, v, v};
}
inline I4 Splat(int32_t v) {
    return I4{v, v, v, v};
}
inline F4 LoadF4(const float* p) {
    F4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline F4 Min(F4 a, F4 b) {
    return b < a ? b : a;
}
inline F4 Max(F4 a, F4 b) {
    return a < b ? b : a;
}
// One bit per lane whose mask is set.
inline int Bits(I4 m) {
#if defined(__SSE2__)
    return __builtin_ia32_movmskps(reinterpret_cast<F4>(m));
#else
    return (m[0] & 1) | (m[1] & 2) | (m[2] & 4) | (m[3] & 8);
#endif
}
// The whole part of each lane, as std::floor gives it: lanes too big for an integer (and NaN)
// are whole already and keep their value, so their fraction is 0.
inline F4 Fraction(F4 a) {
    const I4 small = (a < Splat(8388608.0f)) & (a > Splat(-8388608.0f));
    F4 whole = __builtin_convertvector(__builtin_convertvector(a, I4), F4);
    whole = (whole > a) ? whole - Splat(1.0f) : whole;
    return small ? a - whole : Splat(0.0f);
}
// A picture as one triangle's fill reads it, held in locals: stores to the picture's pixels
// could otherwise alias the picture's sizes and reload them for every four pixels.
struct Sampler {
    const uint8_t* indices;
    const uint32_t* palette;
    int32_t width, height, stride;
    int rowShift;
    bool wraps;

    Sampler(const PaletteImage& img, const TexelLayout& layout)
        : indices(img.indices), palette(img.palette), width(img.width), height(img.height),
          stride(img.stride), rowShift(layout.rowShift), wraps(layout.wraps) {}
};

// The whole part of a * size, wrapped into 0 to size - 1, for a size a power of two up to 256: the
// same texel as Fraction(a) * size truncated. a * size is exact (a power of two), so is its
// whole part below 2^31, and floor(a * size) - size * floor(a) is that whole part modulo the size.
// Lanes whose a is beyond 2^23 (or NaN) take 0, as Fraction gives them.
inline I4 Wrap(F4 a, F4 size, I4 mask) {
    const F4 scaled = a * size;
    // The same test as on a * size against 2^23 * size: scaling by a power of two keeps the order.
    const I4 small = (a < Splat(8388608.0f)) & (a > Splat(-8388608.0f));
    I4 whole = __builtin_convertvector(scaled, I4);
    whole += __builtin_convertvector(whole, F4) > scaled; // -1 where truncation went up
    return small & whole & mask;
}

// The byte offsets into a picture's indices of the texels at four coordinate pairs; 0 to 1
// spans the picture and it repeats outside.
inline I4 TexelOffsets(const Sampler& img, F4 u, F4 v) {
    const F4 width = Splat(static_cast<float>(img.width)), height = Splat(static_cast<float>(img.height));
    I4 x, y;
    if (img.wraps) {
        x = Wrap(u, width, Splat(img.width - 1));
        y = Wrap(v, height, Splat(img.height - 1));
    } else {
        x = __builtin_convertvector(Fraction(u) * width, I4);
        y = __builtin_convertvector(Fraction(v) * height, I4);
        x = x < Splat(0) ? Splat(0) : x;
        y = y < Splat(0) ? Splat(0) : y;
        x = x > Splat(img.width - 1) ? Splat(img.width - 1) : x;
        y = y > Splat(img.height - 1) ? Splat(img.height - 1) : y;
    }
    return img.rowShift >= 0 ? (y << img.rowShift) + x : y * Splat(img.stride) + x;
}
// The palette indices at four offsets. Every lane is read, in the span or not: the offsets are
// clamped into the picture, and lanes left out are never stored. Built as a vector from four
// loads rather than four stores read back as one, which the processor cannot forward.
inline I4 Indices(const Sampler& img, I4 at) {
    return I4{img.indices[at[0]], img.indices[at[1]], img.indices[at[2]], img.indices[at[3]]};
}
inline I4 Texels(const Sampler& img, I4 index) {
    return I4{static_cast<int32_t>(img.palette[index[0]]), static_cast<int32_t>(img.palette[index[1]]),
              static_cast<int32_t>(img.palette[index[2]]), static_cast<int32_t>(img.palette[index[3]])};
}
// The red, green and blue of four 0x00RRGGBB colours.
inline void Channels(I4 texel, F4 out[3]) {
    out[0] = __builtin_convertvector((texel >> 16) & Splat(0xFF), F4);
    out[1] = __builtin_convertvector((texel >> 8) & Splat(0xFF), F4);
    out[2] = __builtin_convertvector(texel & Splat(0xFF), F4);
}
// The colour at four coordinate pairs blended from the four texels around each, weighted by
// nearness (texel centres at half-texel places); transparency stays the nearest texel's.
inline void Bilinear(const Sampler& img, F4 u, F4 v, F4 out[3]) {
    const F4 width = Splat(static_cast<float>(img.width)), height = Splat(static_cast<float>(img.height));
    const F4 du = Splat(1.0f) / width, dv = Splat(1.0f) / height;
    const F4 su = u - du * Splat(0.5f), sv = v - dv * Splat(0.5f);
    const F4 fx = Fraction(su * width), fy = Fraction(sv * height);
    F4 t00[3], t10[3], t01[3], t11[3];
    Channels(Texels(img, Indices(img, TexelOffsets(img, su, sv))), t00);
    Channels(Texels(img, Indices(img, TexelOffsets(img, su + du, sv))), t10);
    Channels(Texels(img, Indices(img, TexelOffsets(img, su, sv + dv))), t01);
    Channels(Texels(img, Indices(img, TexelOffsets(img, su + du, sv + dv))), t11);
    const F4 gx = Splat(1.0f) - fx, gy = Splat(1.0f) - fy;
    for (int k = 0; k < 3; ++k)
        out[k] = (t00[k] * gx + t10[k] * fx) * gy + (t01[k] * gx + t11[k] * fx) * fy;
}
// Channels (each at least 0) rounded to the nearest whole and clamped to 255, packed opaque.
inline I4 PackF4(F4 r, F4 g, F4 b) {
    const auto channel = [](F4 c) {
        const I4 i = __builtin_convertvector(c + Splat(0.5f), I4);
        return i > Splat(255) ? Splat(255) : i;
    };
    return Splat(static_cast<int32_t>(0xFF000000u)) | channel(r) << 16 | channel(g) << 8 | channel(b);
}

} // namespace

TexelLayout TexelLayout::Of(const PaletteImage& img) {
    const auto power = [](int32_t n) { return n > 0 && (n & (n - 1)) == 0; };
    TexelLayout layout;
    if (power(img.stride))
        layout.rowShift = static_cast<int8_t>(std::countr_zero(static_cast<unsigned>(img.stride)));
    layout.wraps = power(img.width) && power(img.height) && img.width <= 256 && img.height <= 256;
    return layout;
}

void RasterShade::Lay() {
    textureLayout = TexelLayout::Of(texture);
    lightMapLayout = TexelLayout::Of(lightMap);
    sharedOffsets = texture.indices != nullptr && lightMap.indices != nullptr &&
                    texture.width == lightMap.width && texture.height == lightMap.height &&
                    texture.stride == lightMap.stride;
}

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

Rasteriser::Rasteriser(uint32_t* pixels, int32_t width, size_t stride, float* depth, int32_t y0, int32_t y1,
                       uint32_t fogRgb, bool fogged, RasterTiles* tiles, bool resume)
    : pixels_(pixels), stride_(stride), depth_(depth), width_(width), y0_(y0),
      y1_(y1), fog_{static_cast<float>(Channel(fogRgb, 16)), static_cast<float>(Channel(fogRgb, 8)),
                    static_cast<float>(Channel(fogRgb, 0)), fogged ? 1.0f : 0.0f} {
    // The band's rows start empty (depth -FLT_MAX): every tile's bound is that, and up to date.
    thread_local RasterTiles own;
    RasterTiles& kept = tiles ? *tiles : own;
    tilesX_ = (width + (1 << kTileShift) - 1) >> kTileShift;
    const size_t count = static_cast<size_t>(tilesX_) *
                         static_cast<size_t>((std::max(y1 - y0, 0) + (1 << kTileShift) - 1) >> kTileShift);
    if (!resume || kept.far.size() != count) {
        kept.far.assign(count, -FLT_MAX);
        kept.stale.assign(count, 0);
    }
    tileFar_ = kept.far.data();
    tileStale_ = kept.stale.data();
}

bool Rasteriser::Hidden(float nearest, int32_t ya, int32_t yb, int32_t x0, int32_t x1) {
    // A big triangle is seldom hidden whole and costs little per tile anyway.
    const int32_t rows = ((yb - 1 - y0_) >> kTileShift) - ((ya - y0_) >> kTileShift) + 1;
    if (rows * ((x1 >> kTileShift) - (x0 >> kTileShift) + 1) > 16)
        return false;
    return Covered(nearest, ya, yb, x0, x1);
}

bool Rasteriser::Covered(float nearest, int32_t ya, int32_t yb, int32_t x0, int32_t x1) {
    for (int32_t ty = (ya - y0_) >> kTileShift, ty1 = (yb - 1 - y0_) >> kTileShift; ty <= ty1; ++ty)
        for (int32_t tx = x0 >> kTileShift, tx1 = x1 >> kTileShift; tx <= tx1; ++tx) {
            const size_t tile =
                static_cast<size_t>(ty) * static_cast<size_t>(tilesX_) + static_cast<size_t>(tx);
            if (nearest <= tileFar_[tile])
                continue;
            if (!tileStale_[tile])
                return false;
            tileFar_[tile] = TileFar(tx, ty);
            tileStale_[tile] = 0;
            if (!(nearest <= tileFar_[tile]))
                return false;
        }
    return true;
}

bool Rasteriser::Hidden(const RasterReach& reach) {
    const int32_t ya = std::max(reach.rowA, y0_), yb = std::min(reach.rowB, y1_);
    if (ya >= yb)
        return true;
    int32_t x0 = 0, x1 = 0;
    Columns(reach.minX, reach.maxX, x0, x1);
    return Covered(reach.nearest, ya, yb, x0, x1);
}

void Rasteriser::Columns(float minX, float maxX, int32_t& x0, int32_t& x1) const {
    x0 = !(minX >= 1.0f)                             ? 0
         : minX >= static_cast<float>(width_) + 1.0f ? width_ - 1
                                                     : static_cast<int32_t>(minX) - 1;
    x1 = !(maxX >= 0.0f)                          ? 0
         : maxX >= static_cast<float>(width_ - 2) ? width_ - 1
                                                  : static_cast<int32_t>(maxX) + 1;
}

void Rasteriser::Drawn(int32_t ya, int32_t yb, int32_t x0, int32_t x1) {
    for (int32_t ty = (ya - y0_) >> kTileShift, ty1 = (yb - 1 - y0_) >> kTileShift; ty <= ty1; ++ty)
        std::fill(tileStale_ + static_cast<size_t>(ty) * static_cast<size_t>(tilesX_) + (x0 >> kTileShift),
                  tileStale_ + static_cast<size_t>(ty) * static_cast<size_t>(tilesX_) + (x1 >> kTileShift) +
                      1,
                  uint8_t{1});
}

float Rasteriser::TileFar(int32_t tx, int32_t ty) const {
    const int32_t ya = y0_ + (ty << kTileShift), yb = std::min(y1_, ya + (1 << kTileShift));
    const int32_t xa = tx << kTileShift, xb = std::min(width_, xa + (1 << kTileShift));
    const float* z = depth_ + static_cast<size_t>(ya) * static_cast<size_t>(width_);
    if (xb - xa == 8) {
        F4 far = LoadF4(z + xa);
        for (int32_t y = ya; y < yb; ++y, z += width_)
            far = Min(far, Min(LoadF4(z + xa), LoadF4(z + xa + 4)));
        return std::min(std::min(far[0], far[1]), std::min(far[2], far[3]));
    }
    float far = FLT_MAX;
    for (int32_t y = ya; y < yb; ++y, z += width_)
        for (int32_t x = xa; x < xb; ++x)
            far = std::min(far, z[x]);
    return far;
}

void Rasteriser::Draw(const RasterTriangle& t, const RasterShade& shade) {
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
    // The rows whose centres the triangle may hold, within the band.
    int32_t ya = 0, yb = 0;
    RowsOf(std::min({p0->y, p1->y, p2->y}), std::max({p0->y, p1->y, p2->y}), y0_, y1_, ya, yb);
    if (ya >= yb)
        return;
    int32_t x0 = 0, x1 = 0;
    Columns(std::min({p0->x, p1->x, p2->x}), std::max({p0->x, p1->x, p2->x}), x0, x1);
    // No pixel is drawn nearer than the nearest corner: inside the triangle its plane lies
    // between the corners' depths, and the interpolated depth is held to that below, so rounding
    // cannot bring a pixel forward. With that alone the coarse depth may show the triangle
    // hidden, and most small triangles are, so everything else waits for the test.
    const float nearest = std::max({p0->z, p1->z, p2->z});
    if (Hidden(nearest, ya, yb, x0, x1))
        return;
    double area = (static_cast<double>(p1->x) - p0->x) * (static_cast<double>(p2->y) - p0->y) -
                  (static_cast<double>(p2->x) - p0->x) * (static_cast<double>(p1->y) - p0->y);
    if (!(std::fabs(area) > 0))
        return;
    if (area < 0) {
        std::swap(p1, p2);
        area = -area;
    }
    const double x10 = static_cast<double>(p1->x) - p0->x, y10 = static_cast<double>(p1->y) - p0->y;
    const double x20 = static_cast<double>(p2->x) - p0->x, y20 = static_cast<double>(p2->y) - p0->y;
    const double perArea = 1.0 / area;
    // Plane gradients of the eight values after the position (depth key, weight, the four
    // attributes, light and fog), in the vertex's own order, over x and y from vertex 0.
    constexpr int kValues = 2 + kAttrCount;
    static_assert(kValues == 8);
    constexpr int kZ = 0, kW = 1, kU = 2 + kAttrU, kR = 2 + kAttrRed, kFogAt = 2 + kAttrFog;
    alignas(16) float f0[kValues], dx[kValues], dy[kValues];
    const float* a0 = &p0->z;
    const float* a1 = &p1->z;
    const float* a2 = &p2->z;
    // Two values from `h` at once, one to a lane, each lane the same sums as one value alone.
    const D2 x10s = Splat2(x10), y10s = Splat2(y10), x20s = Splat2(x20), y20s = Splat2(y20);
    const D2 perAreas = Splat2(perArea);
    auto gradients = [&](int h) {
        const D2 v0 = D2{a0[h], a0[h + 1]};
        const D2 d1 = D2{a1[h], a1[h + 1]} - v0, d2 = D2{a2[h], a2[h + 1]} - v0;
        const D2 gx = (d1 * y20s - d2 * y10s) * perAreas, gy = (d2 * x10s - d1 * x20s) * perAreas;
        f0[h] = a0[h];
        f0[h + 1] = a0[h + 1];
        dx[h] = static_cast<float>(gx[0]);
        dx[h + 1] = static_cast<float>(gx[1]);
        dy[h] = static_cast<float>(gy[0]);
        dy[h + 1] = static_cast<float>(gy[1]);
    };
    gradients(kZ);
    const RasterVertex* pv[3] = {p0, p1, p2};
    // Edge i runs from vertex i to vertex i + 1: E = A x + B y + C >= 0 inside. An edge shared by
    // two triangles has exactly negated coefficients in the other, and so has its reciprocal, so
    // both find the same crossing on every row. Edges with A > 0 bound a row's span on the left,
    // A < 0 on the right; a level edge leaves a row whole or empty.
    double ea[3], eb[3], ec[3], inv[3];
    int left[3], right[3], level[3], lefts = 0, rights = 0, levels = 0;
    for (int i = 0; i < 3; ++i) {
        const RasterVertex& a = *pv[i];
        const RasterVertex& b = *pv[(i + 1) % 3];
        ea[i] = static_cast<double>(a.y) - b.y;
        eb[i] = static_cast<double>(b.x) - a.x;
        ec[i] = static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
        inv[i] = ea[i] != 0 ? 1.0 / ea[i] : 0.0;
        if (ea[i] > 0)
            left[lefts++] = i;
        else if (ea[i] < 0)
            right[rights++] = i;
        else
            level[levels++] = i;
    }
    // The corners' heights go up and come back, so a triangle of some area has an edge of each
    // side; kept as a test so the spans below never read an edge that was not set.
    if (lefts == 0 || rights == 0)
        return;
    // A level edge's test of a row grows with the row where B >= 0 (rows above the edge fail)
    // and falls where B < 0 (rows below fail), rounding and all, so the rows it empties are the
    // first few or the last few: they are cut off here once instead of tested on every row. In a
    // grid seen square on, most triangles have a level edge. Values that are not finite keep the
    // test on every row.
    int32_t rowA = ya, rowB = yb;
    int rowLevels = 0;
    for (int j = 0; j < levels; ++j) {
        const double b = eb[level[j]], c = ec[level[j]];
        if (!std::isfinite(b) || !std::isfinite(c)) {
            rowLevels = levels;
            continue;
        }
        const auto empties = [b, c](int32_t y) {
            const double rest = b * (y + 0.5) + c;
            return rest < 0 || (rest == 0 && b < 0);
        };
        if (b >= 0) {
            while (rowA < rowB && empties(rowA))
                ++rowA;
        } else {
            while (rowA < rowB && empties(rowB - 1))
                --rowB;
        }
    }
    // Texture coordinates only for a shade that samples pictures; a plain colour never reads them.
    if constexpr (kMapped) {
        gradients(kU);
    } else {
        f0[kU] = f0[kU + 1] = dx[kU] = dx[kU + 1] = dy[kU] = dy[kU + 1] = 0.0f;
    }
    gradients(kR);
    gradients(kR + 2);
    const F4 f0Lo = LoadF4(f0), f0Hi = LoadF4(f0 + 4), dyLo = LoadF4(dy), dyHi = LoadF4(dy + 4);

    const bool textured = shade.texture.indices != nullptr;
    const bool lightMapped = shade.lightMap.indices != nullptr;
    const Sampler texture(shade.texture, shade.textureLayout), lightMap(shade.lightMap, shade.lightMapLayout);
    const bool sharedOffsets = shade.sharedOffsets;
    const I4 transparent = Splat(shade.transparentIndex);
    const uint8_t blend = shade.blend;
    const bool bilinear = shade.bilinear;
    const int32_t width = width_;
    const F4 flat[3] = {Splat(static_cast<float>(Channel(shade.rgb, 16))),
                        Splat(static_cast<float>(Channel(shade.rgb, 8))),
                        Splat(static_cast<float>(Channel(shade.rgb, 0)))};
    const F4 lane = {0, 1, 2, 3};
    const F4 dzdx = Splat(dx[kZ]), nearestZ = Splat(nearest);
    bool drew = false;

    for (int32_t y = rowA; y < rowB; ++y) {
        const double yc = y + 0.5;
        bool empty = false;
        for (int j = 0; j < rowLevels; ++j) {
            const double rest = eb[level[j]] * yc + ec[level[j]];
            empty = empty || rest < 0 || (rest == 0 && eb[level[j]] < 0);
        }
        if (empty)
            continue;
        // One or two edges of each side.
        const auto crossing = [&](int i) { return -(eb[i] * yc + ec[i]) * inv[i]; };
        double lo = std::max(-1e30, crossing(left[0])), hi = std::min(1e30, crossing(right[0]));
        if (lefts > 1)
            lo = std::max(lo, crossing(left[1]));
        if (rights > 1)
            hi = std::min(hi, crossing(right[1]));
        if (!(lo < hi))
            continue;
        const int32_t xa = std::max(0, CeilOf(std::max(lo, -1e9) - 0.5));
        const int32_t xb = std::min(width, CeilOf(std::min(hi, 1e9) - 0.5));
        if (xa >= xb)
            continue;
        // The values along the row at x = p0's; the rest only once a pixel is found in front.
        const float oy = static_cast<float>(yc - p0->y);
        const F4 rowLo = f0Lo + dyLo * Splat(oy);
        F4 rowHi;
        bool shading = false;
        const float ox = static_cast<float>(xa + 0.5 - p0->x);
        uint32_t* row = pixels_ + static_cast<size_t>(y) * stride_;
        float* zrow = depth_ + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int32_t x = xa; x < xb; x += 4) {
            const F4 at = Splat(ox + static_cast<float>(x - xa)) + lane;
            const F4 z = Min(Splat(rowLo[kZ]) + dzdx * at, nearestZ);
            // Nearer than what is there, and inside the span.
            const I4 inSpan = Splat(x) + I4{0, 1, 2, 3} < Splat(xb);
            const F4 zOld = LoadF4(zrow + x);
            I4 lanes = (z > zOld) & inSpan;
            int mask = Bits(lanes);
            if (mask == 0)
                continue;
            if (!shading) {
                rowHi = f0Hi + dyHi * Splat(oy);
                shading = true;
            }
            auto value = [&](int k) { return Splat(k < 4 ? rowLo[k] : rowHi[k - 4]) + Splat(dx[k]) * at; };
            const F4 w = Splat(1.0f) / value(kW);
            F4 light[3];
            for (int k = 0; k < 3; ++k)
                light[k] = value(kR + k) * w;
            F4 c[3];
            if constexpr (kMapped) {
                const F4 u = value(kU) * w, v = value(kU + 1) * w;
                I4 at = Splat(0);
                if (textured) {
                    at = TexelOffsets(texture, u, v);
                    const I4 index = Indices(texture, at);
                    lanes &= ~(index == transparent);
                    mask = Bits(lanes);
                    if (mask == 0)
                        continue;
                    Channels(Texels(texture, index), c);
                    if (bilinear)
                        Bilinear(texture, u, v, c);
                } else {
                    for (int k = 0; k < 3; ++k)
                        c[k] = flat[k];
                }
                if (lightMapped) {
                    if (!sharedOffsets)
                        at = TexelOffsets(lightMap, u, v);
                    F4 map[3];
                    Channels(Texels(lightMap, Indices(lightMap, at)), map);
                    for (int k = 0; k < 3; ++k)
                        light[k] *= map[k] * Splat(1.0f / 255);
                }
            } else {
                for (int k = 0; k < 3; ++k)
                    c[k] = flat[k];
            }
            for (int k = 0; k < 3; ++k)
                c[k] = Min(c[k] * light[k], Splat(255.0f));
            if constexpr (kFog) {
                const F4 fog = Min(Max(value(kFogAt) * w, Splat(0.0f)), Splat(1.0f));
                for (int k = 0; k < 3; ++k)
                    c[k] = c[k] + (Splat(fog_[k]) - c[k]) * fog;
            }
            const I4 src = PackF4(c[0], c[1], c[2]);
            if (blend == 0) {
                drew = true;
                if (x + 4 <= width) {
                    // The four pixels at once, those left out written back as they were; the
                    // row belongs to this band alone.
                    I4 old;
                    std::memcpy(&old, row + x, sizeof old);
                    const I4 pixels = lanes ? src : old;
                    std::memcpy(row + x, &pixels, sizeof pixels);
                    const F4 depth = lanes ? z : zOld;
                    std::memcpy(zrow + x, &depth, sizeof depth);
                    continue;
                }
                for (int bits = mask; bits != 0; bits &= bits - 1) {
                    const int i = std::countr_zero(static_cast<unsigned>(bits));
                    row[x + i] = static_cast<uint32_t>(src[i]);
                    zrow[x + i] = z[i];
                }
            } else {
                // Glass lets what lies behind it show, so it keeps the depth of what is behind.
                for (int bits = mask; bits != 0; bits &= bits - 1) {
                    const int i = std::countr_zero(static_cast<unsigned>(bits));
                    row[x + i] = BlendPixel(blend, static_cast<uint32_t>(src[i]), row[x + i]);
                }
            }
        }
    }
    if (drew)
        Drawn(ya, yb, x0, x1);
}

} // namespace kestrom
