#include "world/PictureStore.h"

#include "world/World.h"

namespace kestrom {

PictureStore& PictureStore::Get() {
    static PictureStore store;
    return store;
}

int32_t PictureStore::Add(std::shared_ptr<const BitmapPixels> pixels) {
    if (!pixels)
        return 0;
    // Drawn from the world's counter, so a picture never shares a number with a DC or a bitmap.
    const auto handle = static_cast<int32_t>(World::Get().Handles().Reserve());
    if (handle != 0)
        pictures_[handle] = std::move(pixels);
    return handle;
}

const BitmapPixels* PictureStore::Find(int32_t handle) const {
    const auto it = pictures_.find(handle);
    return it == pictures_.end() ? nullptr : it->second.get();
}

} // namespace kestrom
