#include "scene/EngineBitmaps.h"

#include "engine/KestromLibrary.h"

#include <utility>

namespace {

// Resolved by name on each call until the engine's function table lists the bitmap family: a
// cached address would outlive a reload of the library.
template <typename Fn> Fn Entry(const char* name) {
    return reinterpret_cast<Fn>(KestromLibrary::Resolve(name));
}

EngineBitmaps::Functions EngineFunctions() {
    EngineBitmaps::Functions f;
    f.GetWidth = [](int32_t bitmap) { return Entry<int32_t (*)(int32_t)>("QOR_bitmap_get_width")(bitmap); };
    f.GetHeight = [](int32_t bitmap) { return Entry<int32_t (*)(int32_t)>("QOR_bitmap_get_height")(bitmap); };
    f.RgbColorToIndex = [](int32_t bitmap, int32_t red, int32_t green, int32_t blue) {
        return Entry<int32_t (*)(int32_t, int32_t, int32_t, int32_t)>("QOR_bitmap_rgb_color_to_index")(
            bitmap, red, green, blue);
    };
    f.IndexToRgb = [](int32_t bitmap, uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue) {
        Entry<int32_t (*)(int32_t, uint8_t, uint8_t*, uint8_t*, uint8_t*)>("QOR_bitmap_index_to_rgb")(
            bitmap, index, &red, &green, &blue);
    };
    return f;
}

EngineBitmaps::Functions& Slots() {
    static EngineBitmaps::Functions current = EngineFunctions();
    return current;
}

} // namespace

int32_t EngineBitmaps::GetWidth(int32_t bitmap) {
    return Slots().GetWidth(bitmap);
}

int32_t EngineBitmaps::GetHeight(int32_t bitmap) {
    return Slots().GetHeight(bitmap);
}

int32_t EngineBitmaps::RgbColorToIndex(int32_t bitmap, int32_t red, int32_t green, int32_t blue) {
    return Slots().RgbColorToIndex(bitmap, red, green, blue);
}

void EngineBitmaps::IndexToRgb(int32_t bitmap, uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue) {
    Slots().IndexToRgb(bitmap, index, red, green, blue);
}

void EngineBitmaps::Replace(Functions functions) {
    const Functions engine = EngineFunctions();
    Functions& s = Slots();
    s.GetWidth = functions.GetWidth ? std::move(functions.GetWidth) : engine.GetWidth;
    s.GetHeight = functions.GetHeight ? std::move(functions.GetHeight) : engine.GetHeight;
    s.RgbColorToIndex =
        functions.RgbColorToIndex ? std::move(functions.RgbColorToIndex) : engine.RgbColorToIndex;
    s.IndexToRgb = functions.IndexToRgb ? std::move(functions.IndexToRgb) : engine.IndexToRgb;
}
