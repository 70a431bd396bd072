#include "ByteSink.h"

#include "ByteReader.h"

#include <QFileDevice>
#include <QIODevice>
#include <algorithm>
#include <cstring>

namespace kestrom {

ByteSink::ByteSink(QIODevice* device) : device_(device) {
    if (device_)
        buffer_.resize(1 << 20);
}

void ByteSink::Bytes(const void* data, size_t size) {
    count_ += size;
    if (!device_)
        return;
    const auto* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        if (used_ == buffer_.size() && !Flush())
            return;
        const size_t n = std::min(size, buffer_.size() - used_);
        std::memcpy(buffer_.data() + used_, p, n);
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

bool ByteSink::Flush() {
    if (!device_ || !ok_)
        return ok_;
    if (used_ > 0) {
        crc_.Update(buffer_.data(), used_);
        // A write that fills the disk part-way returns a short count with no error; only the next
        // attempt fails with the cause, so keep writing until everything is out or a write fails.
        const char* p = reinterpret_cast<const char*>(buffer_.data());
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
