/*
 * Keeps byte buffers under handles reserved in the world's handle table, where the slot stays
 * empty, so only this map can resolve them.
 */
#include "world/BufferStore.h"

#include "world/World.h"

namespace kestrom {

BufferStore& BufferStore::Get() {
    static BufferStore store;
    return store;
}

int32_t BufferStore::Keep(std::vector<uint8_t> bytes) {
    const auto handle = static_cast<int32_t>(World::Get().Handles().Reserve());
    // Beyond the int32 range the cast gives a negative number, which is refused.
    if (handle <= 0)
        return 0;
    buffers_[handle] = std::make_unique<const std::vector<uint8_t>>(std::move(bytes));
    return handle;
}

const std::vector<uint8_t>* BufferStore::Find(int32_t handle) const {
    const auto it = buffers_.find(handle);
    return it == buffers_.end() ? nullptr : it->second.get();
}

bool BufferStore::Release(int32_t handle) {
    return buffers_.erase(handle) > 0;
}

} // namespace kestrom
