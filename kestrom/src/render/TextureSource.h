#pragma once

#include <cstdint>

namespace kestrom {

// An 8-bit palette picture as the renderer samples it: width x height indices, rows `stride`
// bytes apart, 256 palette entries 0x00RRGGBB, and the index whose pixels are not drawn.
struct PaletteImage {
    int32_t width = 0, height = 0, stride = 0;
    const uint8_t* indices = nullptr;
    const uint32_t* palette = nullptr;
    int32_t transparentIndex = -1; // -1: every pixel is drawn
};

// The renderer's view of the bitmap and 2D animation store: how to read a bitmap's pixels and
// which bitmap an animation shows at a moment. The pointers stay valid until the store changes,
// which never happens during a render (every engine call comes from one thread).
class TextureSource {
public:
    static constexpr int32_t kAnimationDirections = 5;
    // False (image untouched) for anything but a live bitmap with pixels.
    static bool Bitmap(uint32_t bitmap, PaletteImage& image);
    // The same for a bitmap multiplied over a fill as its light map: the pixels of its
    // transparent index read white, so the fill shows through them unchanged.
    static bool LightMap(uint32_t bitmap, PaletteImage& image);
    // The bitmap of the animation's first view for the frame showing `seconds` into its cycle.
    static uint32_t AnimationFrame(uint32_t animation, double seconds);
    // The bitmap of the animation's view direction (1 to 5, see AnimationStore::DirectionFor)
    // for the frame showing `seconds` into its cycle.
    static uint32_t AnimationFrame(uint32_t animation, int32_t direction, double seconds);
    // The view direction of a polygon from the cosine of the angle between its front and the
    // line to the eye.
    static int32_t AnimationDirection(double cosine);
    // Changes with every change to the bitmaps: while it stays, Bitmap and LightMap give the
    // same for the same handle.
    static uint64_t BitmapChanges();
};

} // namespace kestrom
