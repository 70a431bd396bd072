#pragma once

#include "render/Rasteriser.h"

#include <QImage>
#include <array>
#include <cstddef>
#include <cstdint>

namespace kestrom {

// The rows [y0, y1) of an RGB32 picture, as one render band owns them.
struct PictureRows {
    uint32_t* pixels; // the picture's first row
    size_t stride;    // in pixels
    int32_t width, y0, y1;
};

// The outline edges of a screen triangle (those its `edges` bits mark), one pixel wide, within
// the rows: each column (or row, for a steep edge) between the ends takes the pixel the edge
// crosses at its centre, the ends' own pixels included.
void DrawOutline(const PictureRows& rows, const RasterTriangle& t, uint32_t argb);

// Every pixel's red, green and blue through `levels`.
void Brighten(const PictureRows& rows, const std::array<uint8_t, 256>& levels);

// Rows [y0, y1) of `to` from `from`, drawn in blocks of `block` pixels a side with `samples` x
// `samples` samples each: pixel (x, y) is the mean of the samples of block (x / block, y / block).
void ScalePicture(const QImage& from, QImage& to, int32_t block, int32_t samples, int32_t y0, int32_t y1);

// A rate in white digits 3 pixels in from the picture's top-left corner, each digit 6 x 10
// pixels on a black box one pixel larger all round.
void DrawRate(QImage& picture, int32_t rate);

} // namespace kestrom
