#include "ByteSink.h"

#include "ByteReader.h"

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
        if (device_->write(reinterpret_cast<const char*>(buffer_.data()), static_cast<qint64>(used_)) !=
            static_cast<qint64>(used_))
            ok_ = false;
        used_ = 0;
    }
    return ok_;
}

} // namespace kestrom
