#pragma once

#include <QImage>
#include <cstdint>
#include <functional>
#include <optional>

// The engine's bitmap queries used by previews and palettes, replaceable so that their callers
// can be checked against known bitmaps.
class EngineBitmaps {
public:
    struct Functions {
        std::function<int32_t(int32_t bitmap)> GetWidth;
        std::function<int32_t(int32_t bitmap)> GetHeight;
        // The palette index nearest the colour; out of 0 to 255 when there is none.
        std::function<int32_t(int32_t bitmap, uint8_t red, uint8_t green, uint8_t blue)> RgbColorToIndex;
        std::function<void(int32_t bitmap, uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue)>
            IndexToRgb;
        // The pixels, width x height palette indices column by column; null for none.
        std::function<const uint8_t*(int32_t bitmap)> GetMemory;
    };

    static int32_t GetWidth(int32_t bitmap);
    static int32_t GetHeight(int32_t bitmap);
    static int32_t RgbColorToIndex(int32_t bitmap, uint8_t red, uint8_t green, uint8_t blue);
    static void IndexToRgb(int32_t bitmap, uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue);
    // The palette index of the pixel at column (0 at the left) and row (0 at the top); nothing
    // outside the bitmap's width and height or when it has no pixels, so a reader never leaves
    // the pixel block.
    static std::optional<uint8_t> PixelIndex(int32_t bitmap, int32_t column, int32_t row);
    // The bitmap's own pixels as the world holds them, one image pixel per texel; a null image
    // when it has none. Shows the picture whether or not the file it was read from is still there,
    // and whichever of two files of one name that was.
    static QImage Picture(int32_t bitmap);

    // Uses other queries from now on; an empty member brings back the engine's.
    static void Replace(Functions functions);
};
