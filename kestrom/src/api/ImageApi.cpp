// The "engine" family's pictures into images: render and present at once, the memory DC and its
// block transfer, and rendering over the previous picture.
#include "kestrom/kestrom.h"
#include "render/Effects.h"
#include "render/Renderer.h"
#include "render/Stereo.h"
#include "render/SurfaceRegistry.h"
#include "world/World.h"

#include <algorithm>
#include <cstring>

using namespace kestrom;

extern "C" {

int32_t QOR_engine_render(int64_t window, int32_t camera) {
    const int32_t dc = QOR_engine_render_on_dc(window, camera);
    if (dc != 0)
        QOR_engine_copy_image_from_dc_to_screen();
    return dc;
}

int32_t QOR_engine_render_on_memCDC(int64_t window, int32_t camera) {
    World& w = World::Get();
    const Camera* c = w.FindEntity(w.cameras, Kind::Camera, camera);
    if (!c || !SurfaceRegistry::Get().ByWindow(window))
        return 0;
    Renderer::Get().Finish(); // a queued picture may be the memory DC's
    Surface* memory = SurfaceRegistry::Get().MemoryOf(window);
    RenderPicture(*memory, *c);
    SurfaceRegistry::Get().lastMemoryDc = memory->Dc();
    return memory->Dc();
}

int32_t QOR_engine_bitblt(void) {
    SurfaceRegistry& surfaces = SurfaceRegistry::Get();
    Renderer::Get().Finish();
    Surface* memory = surfaces.ByDc(surfaces.lastMemoryDc);
    Surface* target = memory ? surfaces.ByWindow(memory->Window()) : nullptr;
    if (!memory || !target)
        return 0;
    // Top-left corners together, clipped to both pictures.
    const QImage& from = memory->Picture();
    QImage& to = target->Picture();
    const int32_t width = std::min(from.width(), to.width()), height = std::min(from.height(), to.height());
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(to.scanLine(y), from.constScanLine(y), static_cast<size_t>(width) * sizeof(uint32_t));
    target->Present();
    surfaces.lastDc = target->Dc();
    return 1;
}

void QOR_engine_render_on_top_of_previous_rendering(int32_t yes_or_no) {
    Effects::Get().renderOnTop = yes_or_no != 0;
}

} // extern "C"
