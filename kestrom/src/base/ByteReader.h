#pragma once

#include "base/Vec3.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrom {

// Little-endian reads from a block of untrusted bytes. Every read is bounds-checked; the first
// failure (past the end, a non-finite number, an over-long text) sets the reader failed, after
// which every read returns zero, so a parser checks Ok() once per record, not per field.
class ByteReader {
public:
    static constexpr uint32_t kMaxText = 65535;

    ByteReader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}

    bool Ok() const { return ok_; }
    void Fail() { ok_ = false; }
    size_t Remaining() const { return ok_ ? static_cast<size_t>(end_ - p_) : 0; }
    bool AtEnd() const { return ok_ && p_ == end_; }

    uint8_t U8();
    uint16_t U16();
    int16_t I16();
    uint32_t U32();
    int32_t I32();
    uint64_t U64();
    float F32();
    double F64();
    Vec3 V3();
    std::string Text();
    const uint8_t* Take(size_t n);
    // A record count, failing when `count` records of at least `minBytes` each cannot fit in
    // what is left, so no caller reserves memory for a count the data cannot hold.
    uint32_t Count(size_t minBytes);

private:
    template <class T> T Raw();
    const uint8_t* p_;
    const uint8_t* end_;
    bool ok_ = true;
};

} // namespace kestrom
