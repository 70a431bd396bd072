#pragma once

#include "world/BitmapStore.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace kestrom {

// What a BMP file's headers say about where its pixels lie, read before any decoding so that a
// file too short for its own picture is refused instead of decoded into whatever memory held.
struct BmpLayout {
    int32_t width = 0;
    int32_t height = 0; // always positive; topDown tells the row order
    bool topDown = false;
    uint16_t bitCount = 0;
    uint32_t compression = 0; // 0 none, 1 RLE8, 2 RLE4, 3 and 6 bit fields
    uint32_t pixelOffset = 0;
    uint32_t headerSize = 0;
    uint32_t paletteCount = 0;

    static constexpr uint32_t kRle8 = 1, kRle4 = 2;

    // Reads the file and info headers; false (with `error`) when they are not a BMP's.
    static bool Read(const uint8_t* data, size_t size, BmpLayout& layout, std::string& error);
    // True when the file holds every row of an uncompressed picture.
    bool HoldsRows(size_t fileSize) const;
    bool IsRle() const { return compression == kRle8 || compression == kRle4; }
    // Decodes a run-length encoded picture (bottom-up, as the format requires). Pixels the runs
    // skip or leave out take palette index 0; a stream that ends before its picture does fails.
    std::shared_ptr<BitmapPixels> DecodeRle(const uint8_t* data, size_t size, std::string& error) const;
};

} // namespace kestrom
