// The display pictures of the "utilities" family with the DCs they are drawn on.
#include "base/EngineLog.h"
#include "base/FileNames.h"
#include "kestrom/kestrom.h"
#include "pictures/BitmapFiles.h"
#include "render/Renderer.h"
#include "render/SurfaceRegistry.h"
#include "world/BitmapStore.h"
#include "world/PictureStore.h"

#include <algorithm>

using namespace kestrom;

extern "C" {

int32_t QOR_utilities_load_bitmap_from_file(const char* file) {
    const QString reference = FileNames::FromEngine(file);
    // An empty reference skips the search and ends in the same logged failure as a file that was
    // not found.
    const QString found = reference.isEmpty() ? QString() : BitmapFiles::FindFile(reference);
    if (found.isEmpty()) {
        PictureFault fault = PictureFault::NoFile;
        EngineLog::Get().Add("load bitmap from file: " + BitmapFiles::WhyNotFound(reference, fault));
        return 0;
    }
    std::string error;
    auto pixels = BitmapFiles::ReadFile(found, error);
    if (!pixels) {
        EngineLog::Get().Add("load bitmap from file: " + found.toStdString() + ": " + error);
        return 0;
    }
    return PictureStore::Get().Add(std::move(pixels));
}

// Stretches the picture over the given rectangle of the DC's surface and draws the part that lies
// inside the image. Unknown handles and empty sizes draw nothing.
void QOR_utilities_copy_bitmap_on_dc(int32_t dc, int32_t picture, int32_t x, int32_t y, int32_t width,
                                     int32_t height) {
    if (width < 1 || height < 1)
        return;
    // Pictures are looked up before world bitmaps, so a handle known to both stores means the
    // picture.
    const BitmapPixels* p = PictureStore::Get().Find(picture);
    if (!p)
        if (const Bitmap* b = BitmapStore::Get().Find(static_cast<uint32_t>(picture)))
            p = b->pixels.get();
    // The index array must cover width * height, or the row reads below would run past its end.
    if (!p || p->width < 1 || p->height < 1 ||
        p->indices.size() < static_cast<size_t>(p->width) * static_cast<size_t>(p->height))
        return;
    Renderer::Get().Finish(); // a queued render would draw over the picture afterwards
    Surface* s = SurfaceRegistry::Get().ByDc(dc);
    if (!s)
        return;
    QImage& image = s->Picture();
    // The sums are done in 64 bits, so a large x plus width cannot overflow before it is clipped
    // to the image.
    const int64_t x0 = std::max<int64_t>(x, 0), x1 = std::min<int64_t>(int64_t{x} + width, image.width());
    const int64_t y0 = std::max<int64_t>(y, 0), y1 = std::min<int64_t>(int64_t{y} + height, image.height());
    // Source positions count from the unclipped edge, so clipping does not shift the picture.
    // Stretching 2 source rows over 4 target rows picks rows 0, 0, 1, 1.
    for (int64_t dy = y0; dy < y1; ++dy) {
        // The source texel under the target pixel's centre.
        const int64_t sy =
            std::min<int64_t>((2 * (dy - y) + 1) * p->height / (2 * int64_t{height}), p->height - 1);
        const uint8_t* src = p->indices.data() + sy * p->width;
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(static_cast<int>(dy)));
        for (int64_t dx = x0; dx < x1; ++dx) {
            const int64_t sx =
                std::min<int64_t>((2 * (dx - x) + 1) * p->width / (2 * int64_t{width}), p->width - 1);
            // Sets the alpha byte to full, so the pixel is opaque whatever the palette entry holds
            // there.
            row[dx] = 0xFF000000u | p->palette[src[sx]];
        }
    }
}

// An unknown window gives 0.
int32_t QOR_engine_get_window_dc(int64_t window) {
    Surface* s = SurfaceRegistry::Get().ByWindow(window);
    return s ? s->Dc() : 0;
}

} // extern "C"
