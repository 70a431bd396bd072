#pragma once

#include "render/TextureSource.h"

#include <algorithm>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrom {

// std::ceil for a number well within the range of int32_t, without a call. The rasteriser finds
// a triangle's rows with it; the renderer uses the same to drop triangles that hold no row.
inline int32_t CeilOf(double v) {
    const auto i = static_cast<int32_t>(v);
    return i + (i < v ? 1 : 0);
}
inline int32_t CeilOf(float v) {
    const auto i = static_cast<int32_t>(v);
    return i + (static_cast<float>(i) < v ? 1 : 0);
}

// The rows [ya, yb) within [y0, y1) whose centres a triangle reaching from minY to maxY may hold:
// from ceil(minY - 0.5) up to ceil(maxY - 0.5), an empty range for NaN. A band fills its rows so,
// and the renderer bins a triangle to the bands it draws in the same way.
inline void RowsOf(float minY, float maxY, int32_t y0, int32_t y1, int32_t& ya, int32_t& yb) {
    const float top = minY - 0.5f, bottom = maxY - 0.5f;
    ya = !(top > static_cast<float>(y0)) ? y0 : top >= static_cast<float>(y1) ? y1 : CeilOf(top);
    yb = bottom >= static_cast<float>(y1) ? y1 : bottom > static_cast<float>(ya) - 1.0f ? CeilOf(bottom) : ya;
}

// Interpolated per-vertex values, each already multiplied by the vertex's weight w so that the
// screen-linear interpolation of a/w and 1/w gives perspective-correct values.
enum RasterAttribute { kAttrU, kAttrV, kAttrRed, kAttrGreen, kAttrBlue, kAttrFog, kAttrCount };

struct RasterVertex {
    float x, y; // continuous screen position
    float z;    // depth key: larger is nearer
    float w;    // 1 / depth for perspective, 1 for parallel views
    float a[kAttrCount];
};

// How a picture's texels are found from its sizes.
struct TexelLayout {
    int8_t rowShift = -1; // log2 of the stride when it is a power of two
    bool wraps = false;   // width and height powers of two up to 256

    static TexelLayout Of(const PaletteImage& img);
};

// How a polygon's pixels are coloured; resolved once per frame per material.
struct RasterShade {
    PaletteImage texture;  // indices == nullptr: a plain colour
    PaletteImage lightMap; // indices == nullptr: none
    uint32_t rgb = 0xFFFFFF;
    int32_t transparentIndex = -1;
    uint8_t blend = 0;     // translucency code; 0 opaque
    bool bilinear = false; // the texture blends its four nearest texels
    // Found from the pictures by Lay, once for the many triangles drawn with the shade.
    TexelLayout textureLayout, lightMapLayout;
    bool sharedOffsets = false; // a light map of the texture's shape reads the texture's offsets

    void Lay();
};

// Two cache lines, on a line's edge: the lists of them outgrow the caches, and a band reads a
// triangle here and there, most of them only to find them hidden.
struct alignas(64) RasterTriangle {
    // Left unset: the renderer writes every field of the many it makes.
    RasterTriangle() {}
    RasterVertex v[3];
    uint32_t shade;
    uint8_t edges; // bit k: the edge from corner k to the next is an edge of the polygon's outline
};
static_assert(sizeof(RasterTriangle) == 128);

// Where a run of screen triangles may draw, and how near any of them comes: their corners'
// columns, their rows and their nearest depth key, grown by each triangle added. A band passes
// over the whole run when the coarse depth shows all of that hidden.
struct RasterReach {
    float minX = FLT_MAX, maxX = -FLT_MAX;
    int32_t rowA = INT32_MAX, rowB = INT32_MIN;
    float nearest = -FLT_MAX;

    // A triangle whose corners lie between columns minX and maxX, that holds the rows [rowA,
    // rowB) and whose nearest corner has the depth key `near`.
    void Add(float minX, float maxX, int32_t rowA, int32_t rowB, float near) {
        this->minX = std::min(this->minX, minX);
        this->maxX = std::max(this->maxX, maxX);
        this->rowA = std::min(this->rowA, rowA);
        this->rowB = std::max(this->rowB, rowB);
        nearest = std::max(nearest, near);
    }
};

// A band's coarse depth, kept between Rasterisers that draw its rows in turn.
struct RasterTiles {
    std::vector<float> far;
    std::vector<uint8_t> stale;
};

// Draws screen triangles into the rows [y0, y1) of a picture with a depth buffer. Each render
// band has its own Rasteriser, so bands can be drawn at the same time.
//
// Method: half-space edge functions solved per row for the covered span (Pineda, "A Parallel
// Algorithm for Polygon Rasterization", SIGGRAPH 1988), with a top-left style rule made exact by
// exact negation of shared edges so no pixel is drawn twice or missed along an edge. Attributes
// use plane equations in screen space over a/w and 1/w (Heckbert and Moreton, "Interpolation for
// Polygon Texture Mapping and Shading", 1991), four pixels of a span at a time, the values other
// than depth only once a pixel passes the depth test. A coarse depth per tile of 8 x 8 pixels
// passes over triangles hidden whole (after Greene, Kass and Miller, "Hierarchical Z-Buffer
// Visibility", SIGGRAPH 1993), which in a world of many small triangles are most of them; a
// band tests runs of its triangles the same way first, by their reach.
class Rasteriser {
public:
    // `pixels` is the picture's first row (RGB32), rows `stride` words apart, taken once on the
    // calling thread: QImage's own row access detaches and counts on every call, which is a
    // shared write when bands run at once. `depth` has `width` values per row.
    // Without fog (`fogged` false) the fog attribute is not interpolated. The band's coarse
    // depth is the thread's own, the rows starting empty (depth -FLT_MAX); or `tiles`, kept by
    // the caller for rows drawn in several goes: started afresh unless `resume`, when the rows
    // hold what the last Rasteriser with these tiles drew, and nothing else since.
    Rasteriser(uint32_t* pixels, int32_t width, size_t stride, float* depth, int32_t y0, int32_t y1,
               uint32_t fogRgb, bool fogged, RasterTiles* tiles = nullptr, bool resume = false);

    void Draw(const RasterTriangle& t, const RasterShade& shade);
    // Whether no triangle of the run can draw in this band: none reaches its rows, or each pixel
    // the run may reach already holds something nearer than the run comes.
    bool Hidden(const RasterReach& reach);

private:
    // The triangle's rows, interpolating texture coordinates only for a shade that samples
    // pictures and fog only in fog.
    template <bool kMapped, bool kFog> void Fill(const RasterTriangle& t, const RasterShade& shade);
    // Whether every pixel of rows [ya, yb) and columns [x0, x1] already holds something nearer
    // than `nearest`, by the coarse depth.
    // Inlined: most triangles are tested, and a small one touches a tile or two.
    [[gnu::always_inline]] inline bool Hidden(float nearest, int32_t ya, int32_t yb, int32_t x0, int32_t x1);
    // The same over any number of tiles.
    [[gnu::always_inline]] inline bool Covered(float nearest, int32_t ya, int32_t yb, int32_t x0, int32_t x1);
    // The columns [x0, x1] that corners between minX and maxX may draw in, with one to spare on
    // each side, within the picture.
    void Columns(float minX, float maxX, int32_t& x0, int32_t& x1) const;
    void Drawn(int32_t ya, int32_t yb, int32_t x0, int32_t x1);
    float TileFar(int32_t tx, int32_t ty) const;

    uint32_t* pixels_;
    size_t stride_;
    float* depth_;
    int32_t width_, y0_, y1_;
    float fog_[4]; // colour, then 1 when there is fog
    // Coarse depth over tiles of 8 x 8 pixels from the band's first row: a depth that no pixel
    // of the tile is farther than, and whether pixels were drawn there since it was found.
    // Depths only grow nearer, so a bound found earlier still holds, only less tightly.
    static constexpr int kTileShift = 3;
    int32_t tilesX_ = 0;
    float* tileFar_ = nullptr;
    uint8_t* tileStale_ = nullptr;
};

// The translucency codes' blends of a source colour over a destination colour.
uint32_t BlendPixel(uint8_t code, uint32_t src, uint32_t dst);

} // namespace kestrom
