#pragma once

#include "Crc32.h"
#include "Vec3.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class QIODevice;

namespace kestrom {

// Little-endian writes for the world file. Without a device it only counts, so the same code
// that writes a chunk first measures it; with one it buffers, keeps the chunk's CRC-32 and
// passes full buffers on. A failed device write makes Ok() false for good and leaves the
// failure's own cause in the device's errorString() (a full disk reads "No space left on device").
class ByteSink {
public:
    explicit ByteSink(QIODevice* device = nullptr);

    void Bytes(const void* data, size_t size);
    void U8(uint8_t v) { Bytes(&v, 1); }
    void U16(uint16_t v) { Bytes(&v, 2); }
    void I16(int16_t v) { Bytes(&v, 2); }
    void U32(uint32_t v) { Bytes(&v, 4); }
    void I32(int32_t v) { Bytes(&v, 4); }
    void U64(uint64_t v) { Bytes(&v, 8); }
    void F32(float v) { Bytes(&v, 4); }
    void F64(double v) { Bytes(&v, 8); }
    void V3(const Vec3& v) {
        F64(v.x);
        F64(v.y);
        F64(v.z);
    }
    void Text(const std::string& s);

    bool Flush();
    uint64_t Count() const { return count_; }
    uint32_t Crc() const { return crc_.Value(); }
    bool Ok() const { return ok_; }

private:
    static constexpr int kFlushRetries = 4;

    QIODevice* device_;
    std::vector<uint8_t> buffer_;
    size_t used_ = 0;
    uint64_t count_ = 0;
    Crc32 crc_;
    bool ok_ = true;
};

} // namespace kestrom
