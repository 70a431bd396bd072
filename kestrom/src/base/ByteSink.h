#pragma once

#include "base/Crc32.h"
#include "base/Vec3.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

class QIODevice;

namespace kestrom {

// Little-endian writes for the world file. Without a device it only counts, so the same code
// that writes a chunk can first measure it; with one it buffers and passes full buffers on, and
// keeps the CRC-32 of what is written between StartCrc and Crc. One sink serves a whole file: its
// buffer is made once and never cleared, since every byte handed on was written first. A failed
// device write makes Ok() false for good and leaves the failure's own cause in the device's
// errorString() (a full disk reads "No space left on device").
class ByteSink {
public:
    explicit ByteSink(QIODevice* device = nullptr);
    ~ByteSink();
    ByteSink(const ByteSink&) = delete;
    ByteSink& operator=(const ByteSink&) = delete;

    void Bytes(const void* data, size_t size) {
        // An empty run may come from an empty container, whose data is null: memcpy may not
        // be given a null pointer even for no bytes.
        if (size == 0)
            return;
        count_ += size;
        // Strictly less: a counting sink has no buffer and always takes the slow way.
        if (size < capacity_ - used_) {
            std::memcpy(buffer_.get() + used_, data, size);
            used_ += size;
        } else
            Spill(static_cast<const uint8_t*>(data), size);
    }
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
    // Bytes made elsewhere, whose own CRC-32 is `crc`, passed on as they are; `shift` joins that
    // checksum to the run's when the block is shift.Bytes() long.
    void Block(const uint8_t* data, size_t size, uint32_t crc, const Crc32Shift& shift);

    // The checksum covers the bytes written from StartCrc until Crc, which ends the run.
    void StartCrc();
    uint32_t Crc();

    bool Flush();
    uint64_t Count() const { return count_; }
    bool Ok() const { return ok_; }

    // Small enough that the allocator hands the same warm block back to every save: a megabyte
    // came fresh from the kernel each time, and faulting it in cost a small save more than
    // writing its file. Larger buffers make no fewer disk writes, only fewer system calls.
    static constexpr size_t kBufferBytes = size_t{1} << 16;
    // A file's written pages are sent to the disk in steps of this many bytes while the rest is
    // still being written, so that its final sync waits for the last step only.
    static constexpr uint64_t kWritebackStep = uint64_t{8} << 20;

private:
    static constexpr int kFlushRetries = 4;
    class Writeback;

    void StartWriteback(int fd);

    void Spill(const uint8_t* p, size_t size);
    bool Put(const uint8_t* p, size_t size);
    bool PushFile();
    void SumPending();

    QIODevice* device_;
    std::unique_ptr<uint8_t[]> buffer_;
    size_t capacity_ = 0;
    size_t used_ = 0;
    uint64_t count_ = 0;
    Crc32 crc_;
    bool summing_ = false;
    size_t sumFrom_ = 0; // the buffer's bytes from here on are not yet in crc_
    bool ok_ = true;
    uint64_t flushed_ = 0;   // bytes handed to the file
    uint64_t writeback_ = 0; // bytes sent on to the disk
    std::unique_ptr<Writeback> writer_;
};

} // namespace kestrom
