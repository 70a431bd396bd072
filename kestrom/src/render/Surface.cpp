#include "render/Surface.h"

#include <algorithm>

namespace kestrom {

Surface::Surface(int64_t window, int32_t dc, int32_t width, int32_t height) : window_(window), dcHandle_(dc) {
    Resize(width, height);
}

void Surface::Resize(int32_t width, int32_t height) {
    if (dc_.width() == width && dc_.height() == height)
        return;
    dc_ = QImage(width, height, QImage::Format_RGB32);
    // Filled by hand: QImage::fill leaves the caller's vector registers in a state that slows
    // the maths library (see ThreadPool).
    for (int32_t y = 0; y < height; ++y)
        std::fill_n(reinterpret_cast<uint32_t*>(dc_.scanLine(y)), width, 0xFF000000u);
    screen_ = dc_.copy();
    // A few values to spare past the last row: the rasteriser reads depth four pixels at a time.
    depth_.assign(static_cast<size_t>(width) * static_cast<size_t>(height) + kDepthSpare, 0.0f);
}

Surface& Surface::Scaled(int32_t width, int32_t height) {
    if (!scaled_)
        scaled_ = std::make_unique<Surface>(window_, 0, width, height);
    else
        scaled_->Resize(width, height);
    return *scaled_;
}

} // namespace kestrom
