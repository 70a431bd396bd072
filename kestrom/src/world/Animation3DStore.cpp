/*
 * Builds the 3D animations being edited and writes them to disk. Create checks the counts, sizes
 * the corners of every frame at once and files the animation under a number reserved from the
 * world's handle table; callers fill it through the pointer Find gives until Release destroys it.
 * Save lays out the whole file in memory before it opens anything on the disk.
 */
#include "world/Animation3DStore.h"

#include "base/Crc32.h"
#include "world/World.h"

#include <QSaveFile>
#include <QString>
#include <cstring>
#include <new>

namespace kestrom {

namespace {

constexpr char kMagic[8] = {'K', 'E', 'S', 'T', '3', 'D', 'A', '\x1A'};
constexpr uint16_t kMajor = 1, kMinor = 0;

void Append(std::string& out, const void* data, size_t size) {
    out.append(static_cast<const char*>(data), size);
}
template <class T> void Put(std::string& out, T v) {
    Append(out, &v, sizeof v); // little-endian, as the engine's processors are
}
void PutText(std::string& out, const std::string& s) {
    Put<uint32_t>(out, static_cast<uint32_t>(s.size()));
    out += s;
}

} // namespace

bool Animation3D::Save(const std::string& path) const {
    if (path.empty())
        return false;
    std::string bytes;
    try {
        // Five doubles make 40 bytes a corner, so one triangle takes 120 bytes in each frame.
        // Frame names longer than the estimate only make the string grow.
        bytes.reserve(64 + name.size() + corners.size() * 40 + frames * 8);
        Append(bytes, kMagic, sizeof kMagic);
        Put<uint16_t>(bytes, kMajor);
        Put<uint16_t>(bytes, kMinor);
        PutText(bytes, name);
        Put<uint32_t>(bytes, static_cast<uint32_t>(triangles));
        Put<uint32_t>(bytes, static_cast<uint32_t>(frames));
        const size_t perFrame = static_cast<size_t>(triangles) * 3;
        for (int32_t f = 0; f < frames; ++f) {
            PutText(bytes, frameNames[f]);
            for (size_t k = 0; k < perFrame; ++k) {
                const Corner& c = corners[f * perFrame + k];
                Append(bytes, c.xyz, sizeof c.xyz);
                Append(bytes, c.uv, sizeof c.uv);
            }
        }
        // The checksum is worked out before Put appends it, so it covers every byte from the magic
        // on but not itself.
        Put<uint32_t>(bytes, Crc32::Of(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Until commit the data sits in a temporary file, so each early return below leaves the target
    // with its old contents.
    QSaveFile file(QString::fromLocal8Bit(path.c_str()));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

Animation3DStore& Animation3DStore::Get() {
    static Animation3DStore store;
    return store;
}

uint32_t Animation3DStore::Create(const std::string& name, int32_t triangles, int32_t frames) {
    // The product is taken in 64 bits so that large counts cannot wrap past the limit: 1024
    // triangles by 1024 frames is exactly 1048576 and passes, one frame more is refused.
    if (triangles < 1 || frames < 1 || static_cast<int64_t>(triangles) * frames > kMaxTriangleFrames)
        return 0;
    auto a = std::make_unique<Animation3D>();
    a->name = name;
    a->triangles = triangles;
    a->frames = frames;
    a->frameNames.resize(frames);
    a->corners.resize(static_cast<size_t>(triangles) * frames * 3);
    const uint32_t handle = World::Get().Handles().Reserve();
    animations_.emplace(handle, std::move(a));
    return handle;
}

// The pointer stays good while other animations are added, since the map owns each one through a
// unique_ptr.
Animation3D* Animation3DStore::Find(uint32_t handle) {
    const auto it = animations_.find(handle);
    return it == animations_.end() ? nullptr : it->second.get();
}

bool Animation3DStore::Release(uint32_t handle) {
    return animations_.erase(handle) == 1;
}

} // namespace kestrom
