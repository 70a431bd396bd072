#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrom {

struct BitmapPixels;

// Turns true-colour pixels into an 8-bit palette picture.
class ColourQuantiser {
public:
    // pixels: `count` words 0xAARRGGBB (alpha ignored). Fills `palette` (at most 256 entries,
    // 0x00RRGGBB) and one palette index per pixel into `indices`. A picture of 256 colours or fewer
    // keeps every colour exactly.
    // At most `maxColours` (1 to 256) entries are made.
    static void Quantise(const uint32_t* pixels, size_t count, std::vector<uint32_t>& palette,
                         std::vector<uint8_t>& indices, size_t maxColours = 256);
    // The same into a picture's palette and indices (its size is the caller's to set).
    static void Quantise(const uint32_t* pixels, size_t count, BitmapPixels& out, size_t maxColours = 256);
};

} // namespace kestrom
