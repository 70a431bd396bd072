#pragma once

#include "base/PageAllocator.h"
#include "world/WorldEntities.h"

#include <cstddef>
#include <cstdint>

namespace kestrom {

enum class Kind : uint8_t {
    None = 0,
    Group,
    Polygon,
    Point,
    Camera,
    Light,
    Track,
    Background,
    Bitmap,
    Animation
};

// Maps every handle ever given out to its kind and its index in that kind's store, in O(1).
// Handles count up from 1 for the life of the process and are never given out twice, not even
// after the world is closed: a stale handle then finds no entry instead of a newer object.
// One 32-bit word per handle: 4 bits of kind, 28 bits of index. A point's index is its polygon.
class HandleTable {
public:
    uint32_t Add(Kind kind, uint32_t index);
    // Gives out the next `count` handles at once, their entries unset: the caller writes each
    // (Entry) before the table is read again. Returns the first; `entries` points at its entry.
    uint32_t AddRun(size_t count, uint32_t*& entries);
    static uint32_t Entry(Kind kind, uint32_t index) {
        return (static_cast<uint32_t>(kind) << 28) | (index & kMaxIndex);
    }
    // A new number that names no object of any kind, for things outside the world (device
    // contexts) that must never be mistaken for a world handle.
    uint32_t Reserve();
    void Set(uint32_t handle, Kind kind, uint32_t index);
    void Remove(uint32_t handle);
    // The index of a live handle of that kind, or -1 as uint32 (kNone) for anything else.
    // Inline: every call of the C API makes at least one.
    uint32_t Find(uint32_t handle, Kind kind) const {
        if (handle < base_ || handle - base_ >= slots_.size())
            return kNone;
        const uint32_t s = slots_[handle - base_];
        return (s >> 28) == static_cast<uint32_t>(kind) ? (s & kMaxIndex) : kNone;
    }
    Kind KindOf(uint32_t handle) const {
        if (handle < base_ || handle - base_ >= slots_.size())
            return Kind::None;
        return static_cast<Kind>(slots_[handle - base_] >> 28);
    }
    // Forgets every entry; handles given out before stay invalid for good. Keeping the capacity
    // spares a world about to be loaded the faults of fresh memory.
    void Clear(bool keepCapacity = false);
    // The handle the next Add or Reserve gives.
    uint32_t NextHandle() const { return base_ + static_cast<uint32_t>(slots_.size()); }
    // Makes the next handle at least `next`: an empty table starts there, a table with entries
    // reserves the numbers in between (handles another table gave out meanwhile).
    void SkipTo(uint32_t next);
    // Room for `more` handles at once, and giving back room far beyond what is used.
    void Expect(size_t more);
    void Trim();
    size_t MemoryBytes() const { return slots_.capacity() * sizeof(uint32_t); }

    static constexpr uint32_t kMaxIndex = (1u << 28) - 1;

private:
    uint32_t base_ = 1;             // the handle of slots_[0]
    ScratchVector<uint32_t> slots_; // sizing leaves entries unset, for AddRun
};

} // namespace kestrom
