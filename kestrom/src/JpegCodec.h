#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrom {

// A true-colour picture: rows top first, three bytes (red, green, blue) a pixel, no padding.
struct Rgb24 {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

// JPEG through libjpeg-turbo, in memory. Pictures larger than the bitmap limits
// (BitmapFiles::kMaxSide, kMaxPixels) are refused before any pixel is decoded.
class JpegCodec {
public:
    static bool Decode(const uint8_t* data, size_t size, Rgb24& picture, std::string& error);
    // Baseline JPEG of quality 1..100.
    static bool Encode(const Rgb24& picture, int quality, std::vector<uint8_t>& bytes, std::string& error);
};

} // namespace kestrom
