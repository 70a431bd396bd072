#pragma once

#include "render/Surface.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace kestrom {

// The surfaces the editor registered, by window handle, and their device contexts. Surfaces are
// not world objects: they outlive QOR_engine_close, as the windows they stand for do.
class SurfaceRegistry {
public:
    static SurfaceRegistry& Get();

    // Registers the window, or resizes it; false for a zero window or a size out of range.
    bool SetSize(int64_t window, int32_t width, int32_t height);
    bool Release(int64_t window);
    Surface* ByWindow(int64_t window);
    Surface* ByDc(int32_t dc); // a window's DC or memory DC
    // The window's memory DC, an off-screen picture apart from its DC, sized to the window now
    // (made at its first use); null for an unknown window.
    Surface* MemoryOf(int64_t window);

    int64_t currentWindow = 0; // the window tied to the current camera
    int32_t lastDc = 0;        // the picture the next copy to the screen presents
    int32_t lastMemoryDc = 0;  // the picture the next block transfer copies

    static constexpr int32_t kMaxSide = 16384;

private:
    SurfaceRegistry() = default;
    std::unordered_map<int64_t, std::unique_ptr<Surface>> surfaces_;
    std::unordered_map<int32_t, int64_t> windowOfDc_;
    std::unordered_map<int64_t, std::unique_ptr<Surface>> memory_;
    std::unordered_map<int32_t, int64_t> windowOfMemoryDc_;
};

} // namespace kestrom
