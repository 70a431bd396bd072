#include "plugins/PassThroughForwarding.h"

#include <vector>

namespace {
// The first buffer for a text result, and the largest one tried.
constexpr int32_t kFirstTextSize = 256;
constexpr int32_t kLargestTextSize = 1 << 20;
} // namespace

QByteArray PassThroughText(const QString& text) {
    QByteArray copy = text.toLocal8Bit();
    // data() of a copy detached from any shared buffer: the engine may write into it.
    copy.detach();
    return copy;
}

QByteArray PassThroughTextOut(const QString& text, int32_t declaredSize) {
    QByteArray copy = PassThroughText(text);
    // QByteArray keeps one more zero past its size: the engine's terminating zero always fits.
    if (declaredSize > copy.size())
        copy.append(declaredSize - copy.size(), '\0');
    return copy;
}

QString PassThroughTextBack(const QByteArray& copy) {
    return QString::fromLocal8Bit(copy.constData(), copy.size());
}

QString PassThroughTextResult(const std::function<int32_t(char*, int32_t)>& engine) {
    for (int32_t size = kFirstTextSize;; size *= 2) {
        std::vector<char> buffer(static_cast<size_t>(size), '\0');
        if (engine(buffer.data(), size) != 1)
            return {};
        buffer.back() = '\0';
        const size_t length = std::char_traits<char>::length(buffer.data());
        if (length < static_cast<size_t>(size - 1) || size >= kLargestTextSize)
            return QString::fromLocal8Bit(buffer.data(), static_cast<qsizetype>(length));
    }
}
