/*
 * Builds complete BMP files in memory, either 8-bit with a palette or 24-bit. Both forms first get
 * a zero-filled buffer with its headers from Headers, then fill in their pixels from the offset it
 * reports, last row first. Sizes are not checked here, so width and height must be positive and
 * the source must hold every row.
 */
#include "pictures/BmpEncoder.h"

#include <algorithm>
#include <cstring>

namespace kestrom {

namespace {

constexpr uint32_t kFileHeader = 14, kInfoHeader = 40;

// Stores the low byte first, as BMP requires, whatever the machine's byte order; writing single
// bytes also allows unaligned offsets such as 2.
void Put16(uint8_t* at, uint32_t v) {
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* at, uint32_t v) {
    for (int k = 0; k < 4; ++k)
        at[k] = static_cast<uint8_t>(v >> (8 * k));
}

// The headers and room for the rest, zeroed (the rows' padding stays zero); the pixels start at
// the returned offset.
QByteArray Headers(int32_t width, int32_t height, uint16_t bits, uint32_t colours, size_t stride,
                   uint32_t& pixelsAt) {
    // The pixels follow the palette of four bytes a colour: 256 colours put them at 14 + 40 + 1024
    // = 1078, none at 54.
    pixelsAt = kFileHeader + kInfoHeader + 4 * colours;
    const size_t image = stride * static_cast<size_t>(height);
    QByteArray bytes(static_cast<qsizetype>(pixelsAt + image), '\0');
    auto* p = reinterpret_cast<uint8_t*>(bytes.data());
    p[0] = 'B';
    p[1] = 'M';
    Put32(p + 2, static_cast<uint32_t>(pixelsAt + image));
    Put32(p + 10, pixelsAt);
    uint8_t* info = p + kFileHeader;
    Put32(info, kInfoHeader);
    Put32(info + 4, static_cast<uint32_t>(width));
    Put32(info + 8, static_cast<uint32_t>(height)); // positive: rows bottom-up
    Put16(info + 12, 1);                            // planes
    Put16(info + 14, bits);
    Put32(info + 16, 0); // no compression
    Put32(info + 20, static_cast<uint32_t>(image));
    Put32(info + 24, BmpEncoder::kPixelsPerMetre);
    Put32(info + 28, BmpEncoder::kPixelsPerMetre);
    Put32(info + 32, colours);
    Put32(info + 36, 0); // every colour counts
    return bytes;
}

// Rounds a row up to whole 32-bit units: 5 pixels of 8 bits give (40 + 31) / 32 = 2 units, or 8
// bytes.
size_t Stride(int32_t width, uint32_t bits) {
    return (static_cast<size_t>(width) * bits + 31) / 32 * 4;
}

} // namespace

QByteArray BmpEncoder::Palette(const BitmapPixels& px) {
    // At least one colour is written because a count of 0 in an 8-bit header stands for all 256,
    // and the pixels would then be looked for too far on.
    const uint32_t colours = std::clamp<uint32_t>(px.paletteSize, 1, 256);
    const size_t stride = Stride(px.width, 8), w = static_cast<size_t>(px.width);
    uint32_t at = 0;
    QByteArray bytes = Headers(px.width, px.height, 8, colours, stride, at);
    auto* p = reinterpret_cast<uint8_t*>(bytes.data());
    for (uint32_t i = 0; i < colours; ++i) {
        const uint32_t c = px.palette[i];
        uint8_t* e = p + kFileHeader + kInfoHeader + 4 * i;
        // Palette entries are stored blue, green, red; the fourth byte keeps the zero from
        // Headers.
        e[0] = static_cast<uint8_t>(c);
        e[1] = static_cast<uint8_t>(c >> 8);
        e[2] = static_cast<uint8_t>(c >> 16);
    }
    // Source rows run top-down, so row 0 goes to the last place in the file.
    for (int32_t y = 0; y < px.height; ++y)
        std::memcpy(p + at + static_cast<size_t>(px.height - 1 - y) * stride,
                    px.indices.data() + static_cast<size_t>(y) * w, w);
    return bytes;
}

// `stride` is the distance between source rows and `out` that between file rows; they may differ.
QByteArray BmpEncoder::TrueColour(const uint8_t* rgb, int32_t width, int32_t height, size_t stride) {
    const size_t out = Stride(width, 24);
    uint32_t at = 0;
    QByteArray bytes = Headers(width, height, 24, 0, out, at);
    auto* p = reinterpret_cast<uint8_t*>(bytes.data());
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* from = rgb + static_cast<size_t>(y) * stride;
        uint8_t* to = p + at + static_cast<size_t>(height - 1 - y) * out;
        for (int32_t x = 0; x < width; ++x, from += 3, to += 3) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    }
    return bytes;
}

} // namespace kestrom
