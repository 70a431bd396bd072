#pragma once

#include <cstddef>
#include <cstdint>

namespace kestrom {

// CRC-32 as zlib and PNG compute it (reflected polynomial 0xEDB88320, initial and final value
// 0xFFFFFFFF), so any reader of the world format can check a chunk with a stock routine.
class Crc32 {
public:
    void Update(const uint8_t* data, size_t size);
    uint32_t Value() const { return ~state_; }
    // A checksum that goes on from `value`, the Value() of the bytes summed so far.
    static Crc32 Resumed(uint32_t value) {
        Crc32 c;
        c.state_ = ~value;
        return c;
    }
    static uint32_t Of(const uint8_t* data, size_t size);
    // The checksum of A then B from those of A and of B and B's length, so that parts of a long
    // run can be summed apart (on several threads) and joined.
    static uint32_t Combine(uint32_t first, uint32_t second, uint64_t secondBytes);

private:
    uint32_t state_ = 0xFFFFFFFFu;
};

} // namespace kestrom
