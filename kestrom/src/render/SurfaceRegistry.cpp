/*
 * Owns the surfaces of the registered windows and their memory surfaces, both by window handle.
 * Beside each of these maps stands a second one leading from a DC number back to the window. Both
 * maps of a pair gain and lose their entries together, which lets ByDc go from a number to a
 * surface in two lookups. A surface's address holds until its window is released, as a resize
 * works on the same object.
 */
#include "render/SurfaceRegistry.h"

#include "world/World.h"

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
        // The DC number stays the same through a resize. The memory surface is left at its old
        // size until MemoryOf is next called.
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
    // Read before the erase below, which destroys the surface that holds it.
    const int32_t dc = it->second->Dc();
    windowOfDc_.erase(dc);
    if (lastDc == dc)
        lastDc = 0;
    if (currentWindow == window)
        currentWindow = 0;
    surfaces_.erase(it);
    if (auto m = memory_.find(window); m != memory_.end()) {
        windowOfMemoryDc_.erase(m->second->Dc());
        if (lastMemoryDc == m->second->Dc())
            lastMemoryDc = 0;
        memory_.erase(m);
    }
    return true;
}

Surface* SurfaceRegistry::ByWindow(int64_t window) {
    auto it = surfaces_.find(window);
    return it == surfaces_.end() ? nullptr : it->second.get();
}

Surface* SurfaceRegistry::ByDc(int32_t dc) {
    if (auto it = windowOfDc_.find(dc); it != windowOfDc_.end())
        return ByWindow(it->second);
    auto m = windowOfMemoryDc_.find(dc);
    return m == windowOfMemoryDc_.end() ? nullptr : memory_.at(m->second).get();
}

Surface* SurfaceRegistry::MemoryOf(int64_t window) {
    const Surface* s = ByWindow(window);
    if (!s)
        return nullptr;
    auto it = memory_.find(window);
    if (it == memory_.end()) {
        const auto dc = static_cast<int32_t>(World::Get().Handles().Reserve());
        it = memory_.emplace(window, std::make_unique<Surface>(window, dc, s->Width(), s->Height())).first;
        windowOfMemoryDc_[dc] = window;
    } else if (it->second->Width() != s->Width() || it->second->Height() != s->Height()) {
        // Resizing starts a new black picture, so what was drawn in the memory DC before is lost.
        it->second->Resize(s->Width(), s->Height());
    }
    return it->second.get();
}

} // namespace kestrom
