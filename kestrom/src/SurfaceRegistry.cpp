#include "SurfaceRegistry.h"

#include "World.h"

namespace kestrom {

SurfaceRegistry& SurfaceRegistry::Get() {
    static SurfaceRegistry r;
    return r;
}

bool SurfaceRegistry::SetSize(int64_t window, int32_t width, int32_t height) {
    if (window == 0 || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        return false;
    auto it = surfaces_.find(window);
    if (it != surfaces_.end()) {
        it->second->Resize(width, height);
        return true;
    }
    // A DC number comes from the world's handle counter, so it is never reused (a stale one
    // finds nothing) and never equals a bitmap or any other world handle.
    const auto dc = static_cast<int32_t>(World::Get().Handles().Reserve());
    surfaces_.emplace(window, std::make_unique<Surface>(window, dc, width, height));
    windowOfDc_[dc] = window;
    return true;
}

bool SurfaceRegistry::Release(int64_t window) {
    auto it = surfaces_.find(window);
    if (it == surfaces_.end())
        return false;
    const int32_t dc = it->second->Dc();
    windowOfDc_.erase(dc);
    if (lastDc == dc)
        lastDc = 0;
    if (currentWindow == window)
        currentWindow = 0;
    surfaces_.erase(it);
    return true;
}

Surface* SurfaceRegistry::ByWindow(int64_t window) {
    auto it = surfaces_.find(window);
    return it == surfaces_.end() ? nullptr : it->second.get();
}

Surface* SurfaceRegistry::ByDc(int32_t dc) {
    auto it = windowOfDc_.find(dc);
    return it == windowOfDc_.end() ? nullptr : ByWindow(it->second);
}

} // namespace kestrom
