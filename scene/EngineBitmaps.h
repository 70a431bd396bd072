#pragma once

#include <cstdint>
#include <functional>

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
    };

    static int32_t GetWidth(int32_t bitmap);
    static int32_t GetHeight(int32_t bitmap);
    static int32_t RgbColorToIndex(int32_t bitmap, uint8_t red, uint8_t green, uint8_t blue);
    static void IndexToRgb(int32_t bitmap, uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue);

    // Uses other queries from now on; an empty member brings back the engine's.
    static void Replace(Functions functions);
};
