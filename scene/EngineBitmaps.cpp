/*
 * Answers size, palette and pixel questions about engine bitmaps through one shared table of
 * functions. The table starts with the engine's own queries, and the static methods read it at the
 * moment of the call, so Replace takes effect for the next query. PixelIndex and Picture build on
 * the other queries and read the pixel block in the same column-by-column layout.
 */
#include "scene/EngineBitmaps.h"

#include "engine/QorBitmap.h"

#include <array>
#include <utility>

namespace {

EngineBitmaps::Functions EngineFunctions() {
    EngineBitmaps::Functions f;
    f.GetWidth = &QOR_bitmap_get_width;
    f.GetHeight = &QOR_bitmap_get_height;
    f.RgbColorToIndex = &QOR_bitmap_rgb_color_to_index;
    // The engine takes pointers for the three channels, so the lambda adapts them to the
    // references of Functions.
    f.IndexToRgb = [](int32_t bitmap, uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue) {
        QOR_bitmap_index_to_rgb(bitmap, index, &red, &green, &blue);
    };
    f.GetMemory = &QOR_bitmap_get_memory;
    return f;
}

EngineBitmaps::Functions& Slots() {
    // Built on first use, so it does not depend on the order in which other files' statics are
    // initialised.
    static EngineBitmaps::Functions current = EngineFunctions();
    return current;
}

} // namespace

int32_t EngineBitmaps::GetWidth(int32_t bitmap) {
    return Slots().GetWidth(bitmap);
}

int32_t EngineBitmaps::GetHeight(int32_t bitmap) {
    return Slots().GetHeight(bitmap);
}

int32_t EngineBitmaps::RgbColorToIndex(int32_t bitmap, uint8_t red, uint8_t green, uint8_t blue) {
    return Slots().RgbColorToIndex(bitmap, red, green, blue);
}

void EngineBitmaps::IndexToRgb(int32_t bitmap, uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue) {
    Slots().IndexToRgb(bitmap, index, red, green, blue);
}

std::optional<uint8_t> EngineBitmaps::PixelIndex(int32_t bitmap, int32_t column, int32_t row) {
    const int32_t width = GetWidth(bitmap);
    const int32_t height = GetHeight(bitmap);
    // The row needs its own check: a row equal to the height would land on the first pixel of the
    // next column.
    if (column < 0 || row < 0 || column >= width || row >= height)
        return std::nullopt;
    const uint8_t* pixels = Slots().GetMemory(bitmap);
    if (!pixels)
        return std::nullopt;
    // With height 4, column 2 and row 1 read index 2 * 4 + 1 = 9. Widening before the
    // multiplication keeps the product from overflowing int32_t.
    return pixels[static_cast<size_t>(column) * static_cast<size_t>(height) + static_cast<size_t>(row)];
}

QImage EngineBitmaps::Picture(int32_t bitmap) {
    const int32_t w = GetWidth(bitmap);
    const int32_t h = GetHeight(bitmap);
    const uint8_t* pixels = w > 0 && h > 0 ? Slots().GetMemory(bitmap) : nullptr;
    if (!pixels)
        return QImage();
    // The 256 colours are asked for once, so the pixel loop does a table lookup instead of a query
    // per pixel. Any uint8_t index fits the table.
    std::array<QRgb, 256> palette{};
    for (int i = 0; i < 256; ++i) {
        uint8_t r = 0, g = 0, b = 0;
        IndexToRgb(bitmap, static_cast<uint8_t>(i), r, g, b);
        palette[static_cast<size_t>(i)] = qRgb(r, g, b);
    }
    QImage image(w, h, QImage::Format_RGB32);
    // The engine keeps the picture column by column.
    for (int32_t y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int32_t x = 0; x < w; ++x)
            line[x] =
                palette[pixels[static_cast<size_t>(x) * static_cast<size_t>(h) + static_cast<size_t>(y)]];
    }
    return image;
}

void EngineBitmaps::Replace(Functions functions) {
    const Functions engine = EngineFunctions();
    Functions& s = Slots();
    // An empty member falls back to the engine's query rather than keeping the one in use, so a
    // Functions with nothing set restores the whole table.
    s.GetWidth = functions.GetWidth ? std::move(functions.GetWidth) : engine.GetWidth;
    s.GetHeight = functions.GetHeight ? std::move(functions.GetHeight) : engine.GetHeight;
    s.RgbColorToIndex =
        functions.RgbColorToIndex ? std::move(functions.RgbColorToIndex) : engine.RgbColorToIndex;
    s.IndexToRgb = functions.IndexToRgb ? std::move(functions.IndexToRgb) : engine.IndexToRgb;
    s.GetMemory = functions.GetMemory ? std::move(functions.GetMemory) : engine.GetMemory;
}
