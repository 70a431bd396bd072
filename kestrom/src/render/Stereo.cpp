/*
 * Draws a camera's picture once, or twice from two eye positions when a stereo mode is on. Both
 * eyes render into the surface's own picture, so the left one is copied aside before the right one
 * replaces it. Join then mixes the two pixel by pixel, in bands of rows spread over the thread
 * pool, and writes the result over the right eye's picture. The overlays come last, drawn once
 * from the caller's camera.
 */
#include "render/Stereo.h"

#include "base/ThreadPool.h"
#include "picking/ViewTransform.h"
#include "render/Effects.h"
#include "render/FrameEffects.h"
#include "render/Renderer.h"
#include "render/Surface.h"
#include "world/World.h"

#include <algorithm>
#include <cstring>

namespace kestrom {

namespace {

// A pixel's brightness (Rec. 601 weights), 0 to 255.
uint32_t Grey(uint32_t rgb) {
    // The weights add up to 1000 and the 500 rounds to the nearest whole: white gives 255500 /
    // 1000 = 255.
    return (299 * ((rgb >> 16) & 0xFFu) + 587 * ((rgb >> 8) & 0xFFu) + 114 * (rgb & 0xFFu) + 500) / 1000;
}

uint32_t Join(int32_t mode, uint32_t left, uint32_t right) {
    if (mode == 1)
        return 0xFF000000u | (Grey(left) << 16) | Grey(right);
    // Red comes from the left eye, green and blue from the right: 0x804020 and 0x102030 join to
    // 0xFF802030.
    return 0xFF000000u | (left & 0xFF0000u) | (right & 0x00FFFFu);
}

void CopyPicture(const QImage& from, QImage& to) {
    for (int32_t y = 0; y < from.height(); ++y)
        std::memcpy(to.scanLine(y), from.constScanLine(y), static_cast<size_t>(from.width()) * 4);
}

} // namespace

bool StereoOn() {
    return Effects::Get().stereoMode != 0;
}

const char* StereoModeName(int32_t mode) {
    switch (mode) {
    case 0:
        return "Off";
    case 1:
        return "Red/blue anaglyph";
    case 2:
        return "Red/cyan anaglyph";
    default:
        return "";
    }
}

void RenderPicture(Surface& surface, const Camera& camera) {
    Effects& fx = Effects::Get();
    if (fx.stereoMode == 0) {
        Renderer::Get().Render(surface, camera);
        return;
    }
    // Each eye half the eye distance beside the camera along its left axis, looking the same way.
    const Vec3 side = Normalized(camera.axes[1]) * (fx.eyeDistance / 2);
    Camera eye = camera;
    QImage& picture = surface.Picture();
    QImage previous;
    if (fx.renderOnTop)
        previous = picture.copy(); // both eyes draw over the same previous picture
    fx.eyePass = true;
    eye.location = camera.location + side;
    Renderer::Get().Render(surface, eye);
    // A deep copy, since the second render writes into the same picture.
    const QImage left = picture.copy();
    if (fx.renderOnTop)
        CopyPicture(previous, picture);
    eye.location = camera.location - side;
    Renderer::Get().Render(surface, eye);
    fx.eyePass = false;

    const int32_t width = picture.width(), height = picture.height(), mode = fx.stereoMode;
    auto* bits = reinterpret_cast<uint32_t*>(picture.bits());
    const size_t stride = static_cast<size_t>(picture.bytesPerLine()) / sizeof(uint32_t);
    constexpr int32_t kRows = 64;
    // The band count is rounded up so that a short last band is kept: 100 rows make two bands,
    // rows 0 to 63 and 64 to 99. No row belongs to two bands, so the threads never write the same
    // pixel.
    EnginePool().ParallelFor((height + kRows - 1) / kRows, [&](int32_t band) {
        for (int32_t y = band * kRows; y < std::min(height, (band + 1) * kRows); ++y) {
            const auto* l = reinterpret_cast<const uint32_t*>(left.constScanLine(y));
            uint32_t* r = bits + static_cast<size_t>(y) * stride;
            for (int32_t x = 0; x < width; ++x)
                r[x] = Join(mode, l[x], r[x]);
        }
    });
    FrameEffects::DrawOverlays(World::Get(), ViewTransform(camera, width, height), bits, stride, width,
                               height);
}

} // namespace kestrom
