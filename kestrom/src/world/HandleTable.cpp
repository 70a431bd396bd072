/*
 * Packs kind and index into one word per handle, stored at the handle minus base_, so a lookup is
 * a bounds check and one read. New handles come from the end of the vector. Removal zeroes a slot
 * without shifting its neighbours, and clearing moves base_ past every number used.
 */
#include "world/HandleTable.h"

#include <algorithm>

namespace kestrom {

uint32_t HandleTable::Add(Kind kind, uint32_t index) {
    slots_.push_back((static_cast<uint32_t>(kind) << 28) | (index & kMaxIndex));
    return base_ + static_cast<uint32_t>(slots_.size()) - 1;
}

uint32_t HandleTable::AddRun(size_t count, uint32_t*& entries) {
    const uint32_t first = NextHandle();
    slots_.resize(slots_.size() + count);
    // The pointer holds only until the table next grows, which may move the words.
    entries = slots_.data() + (first - base_);
    return first;
}

uint32_t HandleTable::Reserve() {
    slots_.push_back(0); // an empty slot: Find and KindOf answer nothing for it
    return base_ + static_cast<uint32_t>(slots_.size()) - 1;
}

void HandleTable::Set(uint32_t handle, Kind kind, uint32_t index) {
    if (handle >= base_ && handle - base_ < slots_.size())
        slots_[handle - base_] = (static_cast<uint32_t>(kind) << 28) | (index & kMaxIndex);
}

void HandleTable::Remove(uint32_t handle) {
    if (handle >= base_ && handle - base_ < slots_.size())
        slots_[handle - base_] = 0;
}

void HandleTable::SkipTo(uint32_t next) {
    if (slots_.empty()) {
        base_ = std::max(base_, next);
        return;
    }
    if (next > NextHandle())
        slots_.resize(slots_.size() + (next - NextHandle()), 0);
}

void HandleTable::Clear(bool keepCapacity) {
    // With base_ 1 and five slots, the next handle is 6 both before and after.
    base_ += static_cast<uint32_t>(slots_.size());
    slots_.clear();
    if (!keepCapacity)
        slots_.shrink_to_fit();
}

void HandleTable::Expect(size_t more) {
    slots_.reserve(slots_.size() + more);
}

void HandleTable::Trim() {
    if (slots_.capacity() > 2 * slots_.size() + 65536)
        slots_.shrink_to_fit();
}

} // namespace kestrom
