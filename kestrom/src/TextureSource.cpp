#include "TextureSource.h"

namespace kestrom {

// No bitmap store yet: every fill falls back to its colour.
bool TextureSource::Bitmap(uint32_t, PaletteImage&) {
    return false;
}

uint32_t TextureSource::AnimationFrame(uint32_t, double) {
    return 0;
}

} // namespace kestrom
