#pragma once

#include "world/BitmapStore.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace kestrom {

// Pictures read from files for display only (QOR_utilities_load_bitmap_from_file): palette
// pixels under a handle that names no world object. They go with the world, since nothing in it
// refers to them.
class PictureStore {
public:
    static PictureStore& Get();

    // Keeps the pixels under a new handle.
    int32_t Add(std::shared_ptr<const BitmapPixels> pixels);
    // The pixels of a picture, null for any other handle.
    const BitmapPixels* Find(int32_t handle) const;
    void Clear() { pictures_.clear(); }

private:
    std::unordered_map<int32_t, std::shared_ptr<const BitmapPixels>> pictures_;
};

} // namespace kestrom
