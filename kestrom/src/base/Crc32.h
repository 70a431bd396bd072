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

// Combine for many parts of one length: the step past that many bytes is worked out once, and
// each join then costs a few dozen operations instead of dozens of matrix squarings.
class Crc32Shift {
public:
    explicit Crc32Shift(uint64_t bytes);
    uint64_t Bytes() const { return bytes_; }
    // Crc32::Combine(first, second, Bytes()).
    uint32_t Join(uint32_t first, uint32_t second) const;

private:
    uint64_t bytes_;
    uint32_t columns_[32]; // where each bit of a checksum goes
};

} // namespace kestrom
