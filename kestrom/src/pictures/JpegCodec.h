#pragma once

#include "pictures/PictureFault.h"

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
    // Colour, grey and CMYK pictures, baseline or progressive. A file that ends before its
    // picture does is refused with the library's reason, as soon as that is found: the work and
    // memory follow the data there is, not the size the header claims. A picture with corrupt
    // data that still decodes to its whole size loads as viewers show it; the library's warnings
    // about it (a few distinct lines) go to `warnings` when given. `fault`, when given, says
    // which kind of refusal it was.
    static bool Decode(const uint8_t* data, size_t size, Rgb24& picture, std::string& error,
                       PictureFault* fault = nullptr, std::vector<std::string>* warnings = nullptr);
    // Baseline JPEG of quality 1..100.
    static bool Encode(const Rgb24& picture, int quality, std::vector<uint8_t>& bytes, std::string& error);
};

} // namespace kestrom
