/*
 * Parses a saved 3D animation front to back from one in-memory copy. Small lambdas share the read
 * position and a flag that stays cleared after a failed read; the checksum is judged last, so a
 * result is given out only when the whole file agrees.
 */
#include "support/Animation3DFile.h"

#include "kestrom/WorldFileCrc.h"

#include <QFile>
#include <cstring>

std::optional<AnimationFile> ReadAnimationFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray all = file.readAll();
    const std::string bytes(all.constData(), static_cast<size_t>(all.size()));
    size_t at = 0;
    bool ok = true;
    // After the first short read nothing more is copied, so later values keep their zero defaults.
    auto take = [&](void* out, size_t n) {
        if (!ok || at + n > bytes.size()) {
            ok = false;
            return;
        }
        std::memcpy(out, bytes.data() + at, n);
        at += n;
    };
    auto u32 = [&] {
        uint32_t v = 0;
        take(&v, 4);
        return v;
    };
    auto text = [&] {
        const uint32_t n = u32();
        std::string s(ok && at + n <= bytes.size() ? n : 0, '\0');
        take(s.data(), s.size());
        return s;
    };
    AnimationFile f;
    char magic[8];
    take(magic, 8);
    if (!ok || std::memcmp(magic, "KEST3DA\x1A", 8) != 0)
        return std::nullopt;
    take(&f.major, 2);
    take(&f.minor, 2);
    f.name = text();
    f.triangles = u32();
    f.frames = u32();
    for (uint32_t fr = 0; ok && fr < f.frames; ++fr) {
        f.frameNames.push_back(text());
        // Five doubles for each of three corners: 2 triangles give 30 values a frame.
        for (uint32_t k = 0; ok && k < f.triangles * 3 * 5; ++k) {
            double v = 0;
            take(&v, 8);
            f.values.push_back(v);
        }
    }
    // Taken before the checksum is read, which moves the position on.
    const size_t body = at;
    const uint32_t crc = u32();
    if (!ok || at != bytes.size() || crc != WorldFileCrc(bytes.substr(0, body)))
        return std::nullopt;
    return f;
}
