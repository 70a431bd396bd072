#include "PointBrightness.h"

#include <algorithm>
#include <bit>

namespace kestrom {

size_t PointBrightness::SlotOf(uint32_t handle) const {
    // Handles are mostly consecutive: a multiplicative hash spreads their runs over the table.
    const size_t mask = slots_.size() - 1;
    size_t s = static_cast<size_t>((handle * 0x9E3779B97F4A7C15ull) >> 32) & mask;
    while (slots_[s].handle != 0 && slots_[s].handle != handle)
        s = (s + 1) & mask;
    return s;
}

const double* PointBrightness::Find(uint32_t handle) const {
    if (count_ == 0 || handle == 0)
        return nullptr;
    const Entry& e = slots_[SlotOf(handle)];
    return e.handle == handle ? &e.value : nullptr;
}

void PointBrightness::Grow(size_t slots) {
    PoolVector<Entry> old(slots, Entry{0, 0});
    old.swap(slots_);
    for (const Entry& e : old)
        if (e.handle != 0)
            slots_[SlotOf(e.handle)] = e;
}

void PointBrightness::Reserve(size_t count) {
    const size_t want = std::bit_ceil(count + count / 3 + 1);
    if (want > slots_.size())
        Grow(std::max<size_t>(want, 16));
}

void PointBrightness::Set(uint32_t handle, double value) {
    if (handle == 0)
        return;
    if ((count_ + 1) * 4 > slots_.size() * 3)
        Grow(std::max<size_t>(16, slots_.size() * 2));
    Entry& e = slots_[SlotOf(handle)];
    if (e.handle == handle) {
        dims_ -= Dims(e.value) ? 1 : 0;
    } else {
        e.handle = handle;
        ++count_;
    }
    e.value = value;
    dims_ += Dims(value) ? 1 : 0;
}

void PointBrightness::Erase(uint32_t handle) {
    if (count_ == 0 || handle == 0)
        return;
    const size_t mask = slots_.size() - 1;
    size_t hole = SlotOf(handle);
    if (slots_[hole].handle != handle)
        return;
    dims_ -= Dims(slots_[hole].value) ? 1 : 0;
    --count_;
    // Entries after the hole that could sit in it move back, so no probe stops short of them.
    for (size_t s = (hole + 1) & mask; slots_[s].handle != 0; s = (s + 1) & mask) {
        const size_t home = static_cast<size_t>((slots_[s].handle * 0x9E3779B97F4A7C15ull) >> 32) & mask;
        if (((s - home) & mask) >= ((s - hole) & mask)) {
            slots_[hole] = slots_[s];
            hole = s;
        }
    }
    slots_[hole] = Entry{0, 0};
}

void PointBrightness::Clear() {
    PoolVector<Entry>().swap(slots_);
    count_ = 0;
    dims_ = 0;
}

} // namespace kestrom
