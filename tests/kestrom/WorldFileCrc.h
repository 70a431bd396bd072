#pragma once

#include <cstdint>
#include <string>

// The CRC-32 that ends every chunk of a world file, for tests that write or patch files.
inline uint32_t WorldFileCrc(const std::string& s) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : s) {
        c ^= b;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return ~c;
}
