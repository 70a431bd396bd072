#pragma once

// The API's handle look-ups: an unknown or wrong-kind handle gives nullptr (or kNone for a group),
// so every entry point fails the same way.
#include "world/BitmapStore.h"
#include "world/World.h"

#include <cstdint>

namespace kestrom::handles {

inline Camera* Cam(int32_t h) {
    World& w = World::Get();
    return w.FindEntity(w.cameras, Kind::Camera, h);
}
inline Light* Lit(int32_t h) {
    World& w = World::Get();
    return w.FindEntity(w.lights, Kind::Light, h);
}
inline Track* Trk(int32_t h) {
    World& w = World::Get();
    return w.FindEntity(w.tracks, Kind::Track, h);
}
// Index of a real group (never the world root) or kNone.
inline uint32_t Real(int32_t h) {
    return h == 0 ? kNone : World::Get().GroupIndex(h);
}
inline const Bitmap* Bmp(int32_t h) {
    return BitmapStore::Get().Find(static_cast<uint32_t>(h));
}

} // namespace kestrom::handles
