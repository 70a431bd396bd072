#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrom {

// Turns true-colour pixels into an 8-bit palette picture.
class ColourQuantiser {
public:
    // pixels: `count` words 0xAARRGGBB (alpha ignored). Fills `palette` (at most 256 entries,
    // 0x00RRGGBB) and one palette index per pixel into `indices`. A picture of 256 colours or fewer
    // keeps every colour exactly.
    static void Quantise(const uint32_t* pixels, size_t count, std::vector<uint32_t>& palette,
                         std::vector<uint8_t>& indices);
};

} // namespace kestrom
