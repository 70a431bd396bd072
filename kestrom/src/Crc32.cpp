// Table-driven CRC-32, eight bytes a step ("slicing-by-8", M. Kounavis and F. Berry, "A Systematic
// Approach to Building High Performance, Software-based, CRC Generators", ISCC 2005): eight tables
// of 256 entries let one step fold eight input bytes with eight look-ups and no bit loop.
#include "Crc32.h"

#include <array>
#include <cstring>

namespace kestrom {

namespace {

using Tables = std::array<std::array<uint32_t, 256>, 8>;

Tables MakeTables() {
    Tables t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    for (uint32_t i = 0; i < 256; ++i)
        for (int s = 1; s < 8; ++s)
            t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
    return t;
}

const Tables& T() {
    static const Tables tables = MakeTables();
    return tables;
}

} // namespace

void Crc32::Update(const uint8_t* p, size_t n) {
    const Tables& t = T();
    uint32_t c = state_;
    while (n >= 8) {
        uint32_t lo, hi;
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + 4, 4);
        lo ^= c; // the format is little-endian and so are the machines this builds for
        c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
            t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
        p += 8;
        n -= 8;
    }
    while (n--)
        c = t[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
    state_ = c;
}

uint32_t Crc32::Of(const uint8_t* data, size_t size) {
    Crc32 c;
    c.Update(data, size);
    return c.Value();
}

} // namespace kestrom
