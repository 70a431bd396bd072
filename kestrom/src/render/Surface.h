#pragma once

#include <QImage>
#include <cstdint>
#include <memory>
#include <vector>

namespace kestrom {

// What a window handle stands for inside the engine: a target of a given pixel size. Rendering
// goes into the device context, an RGB32 picture the editor may draw on; presenting copies it to
// the screen picture, which the window shows.
class Surface {
public:
    Surface(int64_t window, int32_t dc, int32_t width, int32_t height);

    void Resize(int32_t width, int32_t height);
    void Present() { screen_ = dc_.copy(); }

    int64_t Window() const { return window_; }
    int32_t Dc() const { return dcHandle_; }
    int32_t Width() const { return dc_.width(); }
    int32_t Height() const { return dc_.height(); }
    QImage& Picture() { return dc_; }
    const QImage& Screen() const { return screen_; }
    // One depth value per pixel, larger is nearer, and kDepthSpare more past the last row;
    // reused from frame to frame.
    float* Depth() { return depth_.data(); }
    static constexpr size_t kDepthSpare = 8;
    // A picture of another size that the renderer draws this window's views into first, when
    // they are drawn in blocks or supersampled; made, or resized, on demand and kept for reuse.
    Surface& Scaled(int32_t width, int32_t height);

private:
    int64_t window_;
    int32_t dcHandle_;
    QImage dc_;
    QImage screen_;
    std::vector<float> depth_;
    std::unique_ptr<Surface> scaled_;
};

} // namespace kestrom
