/*
 * Gives the renderer access to the bitmap and animation stores without handing it their types.
 * Bitmap fills a PaletteImage with pointers into the store's own pixels, copying nothing, and
 * LightMap starts from that result and swaps the palette where the bitmap has a transparent index.
 * The animation calls pass straight through to the store or to the direction rule.
 */
#include "render/TextureSource.h"

#include "world/AnimationDirections.h"
#include "world/AnimationStore.h"
#include "world/BitmapStore.h"

#include <array>
#include <memory>

namespace kestrom {

bool TextureSource::Bitmap(uint32_t bitmap, PaletteImage& image) {
    const kestrom::Bitmap* b = BitmapStore::Get().Find(bitmap);
    if (!b || !b->pixels)
        return false;
    const BitmapPixels& p = *b->pixels;
    // A picture whose index rows do not match its size is never sampled: a read past the rows
    // would follow.
    if (p.width < 1 || p.height < 1 ||
        p.indices.size() < static_cast<size_t>(p.width) * static_cast<size_t>(p.height))
        return false;
    // Written only once all checks have passed, so a failing call leaves the caller's image as it
    // was.
    image.width = p.width;
    image.height = p.height;
    image.stride = p.width;
    image.indices = p.indices.data();
    image.palette = p.palette.data();
    image.transparentIndex = b->transparentIndex;
    return true;
}

bool TextureSource::LightMap(uint32_t bitmap, PaletteImage& image) {
    if (!Bitmap(bitmap, image))
        return false;
    const kestrom::Bitmap* b = BitmapStore::Get().Find(bitmap);
    if (b->transparentIndex >= 0) {
        // Made at the first use and kept with the bitmap. It is a copy because Bitmap goes on
        // handing out the palette with its own colour at that index.
        if (!b->lightPalette) {
            auto palette = std::make_shared<std::array<uint32_t, 256>>(b->pixels->palette);
            (*palette)[static_cast<size_t>(b->transparentIndex)] = 0xFFFFFFu;
            b->lightPalette = std::move(palette);
        }
        image.palette = b->lightPalette->data();
    }
    // With the index left set, those pixels would count as not drawn instead of reading white.
    image.transparentIndex = -1;
    return true;
}

uint64_t TextureSource::BitmapChanges() {
    return BitmapStore::Get().Changes();
}

uint32_t TextureSource::AnimationFrame(uint32_t animation, double seconds) {
    return AnimationStore::Get().FrameAt(animation, seconds);
}

uint32_t TextureSource::AnimationFrame(uint32_t animation, int32_t direction, double seconds) {
    return AnimationStore::Get().FrameAt(animation, direction, seconds);
}

int32_t TextureSource::AnimationDirection(double cosine) {
    return AnimationDirectionFor(cosine);
}

} // namespace kestrom
