#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace kestrom {

// Copies of data that the engine hands out by handle (a file read into memory, a palette, a
// track's points), read back through bounded accessors instead of raw addresses. Handles are
// drawn from the world's handle counter, so a buffer never shares a number with a world object,
// a device context or another buffer. Buffers are not world objects: they stay until released.
class BufferStore {
public:
    static BufferStore& Get();

    // Keeps the bytes and returns their handle, 0 when the handle counter is used up.
    int32_t Keep(std::vector<uint8_t> bytes);
    const std::vector<uint8_t>* Find(int32_t handle) const;
    bool Release(int32_t handle);

private:
    BufferStore() = default;
    std::unordered_map<int32_t, std::unique_ptr<const std::vector<uint8_t>>> buffers_;
};

} // namespace kestrom
