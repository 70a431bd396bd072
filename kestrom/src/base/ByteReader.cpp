/*
 * Decodes values from a block of bytes by moving p_ towards end_. Numbers go through Raw and runs
 * of bytes through Take, which leave p_ in place when they fail. Text, Count and the float reads
 * then check the value itself, with p_ already past it.
 */
#include "base/ByteReader.h"

#include <cmath>
#include <cstring>

namespace kestrom {

template <class T> T ByteReader::Raw() {
    T v{};
    // Comparing lengths avoids forming a pointer beyond end_.
    if (!ok_ || static_cast<size_t>(end_ - p_) < sizeof(T)) {
        ok_ = false;
        return T{};
    }
    std::memcpy(&v, p_, sizeof(T)); // the file is little-endian, like every machine this builds for
    p_ += sizeof(T);
    return v;
}

uint8_t ByteReader::U8() {
    return Raw<uint8_t>();
}
uint16_t ByteReader::U16() {
    return Raw<uint16_t>();
}
int16_t ByteReader::I16() {
    return Raw<int16_t>();
}
uint32_t ByteReader::U32() {
    return Raw<uint32_t>();
}
int32_t ByteReader::I32() {
    return Raw<int32_t>();
}
uint64_t ByteReader::U64() {
    return Raw<uint64_t>();
}

float ByteReader::F32() {
    const float v = Raw<float>();
    if (!std::isfinite(v)) {
        ok_ = false;
        return 0;
    }
    return v;
}

double ByteReader::F64() {
    const double v = Raw<double>();
    if (!std::isfinite(v)) {
        ok_ = false;
        return 0;
    }
    return v;
}

Vec3 ByteReader::V3() {
    Vec3 v;
    v.x = F64();
    v.y = F64();
    v.z = F64();
    return v;
}

std::string ByteReader::Text() {
    const uint32_t n = U32();
    if (n > kMaxText) {
        ok_ = false;
        return {};
    }
    // A failed U32 gives n = 0, yet Take still returns null because ok_ is false.
    const uint8_t* s = Take(n);
    if (!s)
        return {};
    std::string out(reinterpret_cast<const char*>(s), n);
    if (out.find('\0') != std::string::npos) { // a name could not be passed back through the C API
        ok_ = false;
        return {};
    }
    return out;
}

// The result points into the caller's block, so it lasts only as long as that block.
const uint8_t* ByteReader::Take(size_t n) {
    if (!ok_ || static_cast<size_t>(end_ - p_) < n) {
        ok_ = false;
        return nullptr;
    }
    const uint8_t* s = p_;
    p_ += n;
    return s;
}

uint32_t ByteReader::Count(size_t minBytes) {
    const uint32_t n = U32();
    // Dividing cannot overflow as n * minBytes could: with 100 bytes left and minBytes 24, 4
    // records pass and 5 fail.
    if (ok_ && minBytes > 0 && n > Remaining() / minBytes)
        ok_ = false;
    return ok_ ? n : 0;
}

} // namespace kestrom
