#include "ByteSink.h"

#include "ByteReader.h"

#include <QFileDevice>
#include <QIODevice>
#include <algorithm>

namespace kestrom {

ByteSink::ByteSink(QIODevice* device) : device_(device) {
    // Left uninitialised: clearing a megabyte for every small file cost more than writing it.
    if (device_) {
        buffer_ = std::make_unique_for_overwrite<uint8_t[]>(kBufferBytes);
        capacity_ = kBufferBytes;
    }
}

void ByteSink::Spill(const uint8_t* p, size_t size) {
    if (!device_)
        return;
    while (size > 0) {
        if (used_ == capacity_ && !Flush())
            return;
        const size_t n = std::min(size, capacity_ - used_);
        std::memcpy(buffer_.get() + used_, p, n);
        used_ += n;
        p += n;
        size -= n;
    }
}

void ByteSink::Text(const std::string& s) {
    // Texts longer than a reader accepts are cut; names are short in practice.
    const size_t n = std::min<size_t>(s.size(), ByteReader::kMaxText);
    U32(static_cast<uint32_t>(n));
    Bytes(s.data(), n);
}

void ByteSink::SumPending() {
    if (summing_ && used_ > sumFrom_)
        crc_.Update(buffer_.get() + sumFrom_, used_ - sumFrom_);
    sumFrom_ = used_;
}

void ByteSink::StartCrc() {
    crc_ = Crc32();
    summing_ = true;
    sumFrom_ = used_;
}

uint32_t ByteSink::Crc() {
    SumPending();
    summing_ = false;
    return crc_.Value();
}

bool ByteSink::Flush() {
    if (!device_ || !ok_)
        return ok_;
    if (used_ > 0) {
        SumPending();
        // A write that fills the disk part-way returns a short count with no error; only the next
        // attempt fails with the cause, so keep writing until everything is out or a write fails.
        const char* p = reinterpret_cast<const char*>(buffer_.get());
        qint64 left = static_cast<qint64>(used_);
        while (left > 0 && ok_) {
            const qint64 n = device_->write(p, left);
            if (n <= 0)
                ok_ = false;
            else {
                p += n;
                left -= n;
            }
        }
        used_ = 0;
        sumFrom_ = 0;
    }
    // A file keeps small writes in a buffer of its own and would fail later, when closed, with
    // the cause lost: push them out now. A flush that writes only part of that buffer leaves the
    // rest in it, so the next flush meets the failure with its cause.
    if (auto* file = qobject_cast<QFileDevice*>(device_); file && ok_) {
        bool flushed = file->flush();
        for (int retry = 0; !flushed && retry < kFlushRetries; ++retry)
            flushed = file->flush();
        ok_ = flushed;
    }
    return ok_;
}

} // namespace kestrom
