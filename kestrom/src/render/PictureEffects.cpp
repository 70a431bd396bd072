#include "render/PictureEffects.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace kestrom {

namespace {

// floor(v) for v well within the range of int32_t.
inline int32_t FloorOf(float v) {
    const auto i = static_cast<int32_t>(v);
    return i - (v < static_cast<float>(i) ? 1 : 0);
}

// Most edges of a big world are a few pixels long: the set-up is kept to comparisons and one
// division, the pixels stepped along the longer axis.
void DrawEdge(const PictureRows& rows, float ax, float ay, float bx, float by, uint32_t argb) {
    const float top = std::min(ay, by), bottom = std::max(ay, by);
    const auto y0 = static_cast<float>(rows.y0), y1 = static_cast<float>(rows.y1);
    const auto right = static_cast<float>(rows.width);
    const float left = std::min(ax, bx), far = std::max(ax, bx);
    // Off the band or the picture (NaN included): nothing to draw.
    if (!(bottom >= y0 && top < y1 && far >= 0 && left < right))
        return;
    const float dx = bx - ax, dy = by - ay;
    auto put = [&](int32_t x, int32_t y) {
        rows.pixels[static_cast<size_t>(y) * rows.stride + static_cast<size_t>(x)] = argb;
    };
    if (std::fabs(dx) >= std::fabs(dy)) {
        // A flat edge: a pixel a column, at the row the edge crosses the column's centre (or its
        // end, within the end's column).
        if (dx == 0) {
            const int32_t x = FloorOf(ax), y = FloorOf(ay);
            if (x >= 0 && x < rows.width && y >= rows.y0 && y < rows.y1)
                put(x, y);
            return;
        }
        const float slope = dy / dx;
        float from = std::max(left, 0.0f), to = std::min(far, right - 0.5f);
        // An edge within the band's rows (most are) has every column there: the limits below,
        // with their spare column, would only widen its own. A long one takes them still, so
        // their rounding stays far within the spare column.
        if (slope != 0 && !(top >= y0 && bottom < y1 && far - left < 4096)) {
            // Only the columns where the edge is within the band's rows, one to spare each side.
            const float xa = ax + (y0 - ay) / slope, xb = ax + (y1 - ay) / slope;
            from = std::max(from, std::min(xa, xb) - 1);
            to = std::min(to, std::max(xa, xb) + 1);
        }
        for (int32_t c = FloorOf(from), end = FloorOf(to); c <= end; ++c) {
            const float x = std::clamp(static_cast<float>(c) + 0.5f, left, far);
            const float y = ay + (x - ax) * slope;
            if (y >= y0 && y < y1)
                put(c, static_cast<int32_t>(y)); // not negative: truncation is the floor
        }
        return;
    }
    const float run = dx / dy;
    for (int32_t r = FloorOf(std::max(top, y0)), end = std::min(FloorOf(std::min(bottom, y1)), rows.y1 - 1);
         r <= end; ++r) {
        const float y = std::clamp(static_cast<float>(r) + 0.5f, top, bottom);
        const float x = ax + (y - ay) * run;
        if (x >= 0 && x < right)
            put(static_cast<int32_t>(x), r);
    }
}

// Digits 0 to 9, 3 x 5 pixels, a row in three bits (the high bit left), top row first.
constexpr uint8_t kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

} // namespace

void DrawOutline(const PictureRows& rows, const RasterTriangle& t, uint32_t argb) {
    for (int k = 0; k < 3; ++k)
        if (t.edges & (1u << k)) {
            const RasterVertex& a = t.v[k];
            const RasterVertex& b = t.v[(k + 1) % 3];
            DrawEdge(rows, a.x, a.y, b.x, b.y, argb);
        }
}

void Brighten(const PictureRows& rows, const std::array<uint8_t, 256>& levels) {
    for (int32_t y = rows.y0; y < rows.y1; ++y) {
        uint32_t* row = rows.pixels + static_cast<size_t>(y) * rows.stride;
        for (int32_t x = 0; x < rows.width; ++x) {
            const uint32_t p = row[x];
            row[x] = 0xFF000000u | uint32_t{levels[(p >> 16) & 0xFF]} << 16 |
                     uint32_t{levels[(p >> 8) & 0xFF]} << 8 | levels[p & 0xFF];
        }
    }
}

void ScalePicture(const QImage& from, QImage& to, int32_t block, int32_t samples, int32_t y0, int32_t y1) {
    const auto* src = reinterpret_cast<const uint32_t*>(from.constBits());
    const size_t srcStride = static_cast<size_t>(from.bytesPerLine()) / sizeof(uint32_t);
    auto* dst = reinterpret_cast<uint32_t*>(to.bits());
    const size_t dstStride = static_cast<size_t>(to.bytesPerLine()) / sizeof(uint32_t);
    const int32_t width = to.width();
    const uint32_t count = static_cast<uint32_t>(samples * samples);
    for (int32_t y = y0; y < y1; ++y) {
        uint32_t* row = dst + static_cast<size_t>(y) * dstStride;
        const size_t sy = static_cast<size_t>(y / block * samples);
        for (int32_t x = 0; x < width; ++x) {
            const size_t sx = static_cast<size_t>(x / block * samples);
            if (samples == 1) {
                row[x] = src[sy * srcStride + sx];
                continue;
            }
            uint32_t r = 0, g = 0, b = 0;
            for (int32_t j = 0; j < samples; ++j)
                for (int32_t i = 0; i < samples; ++i) {
                    const uint32_t p =
                        src[(sy + static_cast<size_t>(j)) * srcStride + sx + static_cast<size_t>(i)];
                    r += (p >> 16) & 0xFF;
                    g += (p >> 8) & 0xFF;
                    b += p & 0xFF;
                }
            const uint32_t half = count / 2;
            row[x] = 0xFF000000u | (r + half) / count << 16 | (g + half) / count << 8 | (b + half) / count;
        }
    }
}

void DrawRate(QImage& picture, int32_t rate) {
    const std::string text = std::to_string(std::max(rate, 0));
    constexpr int32_t kLeft = 3, kTop = 3, kScale = 2, kAdvance = 4 * kScale;
    auto* bits = reinterpret_cast<uint32_t*>(picture.bits());
    const size_t stride = static_cast<size_t>(picture.bytesPerLine()) / sizeof(uint32_t);
    auto put = [&](int32_t x, int32_t y, uint32_t argb) {
        if (x >= 0 && y >= 0 && x < picture.width() && y < picture.height())
            bits[static_cast<size_t>(y) * stride + static_cast<size_t>(x)] = argb;
    };
    const auto digits = static_cast<int32_t>(text.size());
    for (int32_t y = kTop - 1; y <= kTop + 5 * kScale; ++y)
        for (int32_t x = kLeft - 1; x <= kLeft + digits * kAdvance - kScale; ++x)
            put(x, y, 0xFF000000u);
    for (int32_t d = 0; d < digits; ++d) {
        const uint8_t* glyph = kDigits[text[static_cast<size_t>(d)] - '0'];
        for (int32_t gy = 0; gy < 5; ++gy)
            for (int32_t gx = 0; gx < 3; ++gx)
                if (glyph[gy] & (4 >> gx))
                    for (int32_t k = 0; k < kScale * kScale; ++k)
                        put(kLeft + d * kAdvance + gx * kScale + k % kScale, kTop + gy * kScale + k / kScale,
                            0xFFFFFFFFu);
    }
}

} // namespace kestrom
