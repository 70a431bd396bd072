#pragma once

#include "world/BitmapStore.h"

#include <QByteArray>
#include <cstdint>

namespace kestrom {

// BMP files as the engine writes them: uncompressed, rows bottom-up and padded to four bytes, a
// 40-byte info header, and a fixed resolution, so that one picture always gives the same bytes
// whatever program or screen the engine runs under.
class BmpEncoder {
public:
    // 96 dots an inch.
    static constexpr int32_t kPixelsPerMetre = 3780;

    // 8 bits a pixel with the picture's own palette entries (at least one), whatever their number.
    static QByteArray Palette(const BitmapPixels& pixels);
    // 24 bits a pixel from rows of red, green, blue bytes, top row first, `stride` bytes apart.
    static QByteArray TrueColour(const uint8_t* rgb, int32_t width, int32_t height, size_t stride);
};

} // namespace kestrom
