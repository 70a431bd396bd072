#include "PointBrightness.h"

#include <algorithm>

namespace kestrom {

namespace {

bool IsPrime(size_t n) {
    if (n < 4)
        return n > 1;
    if (n % 2 == 0)
        return false;
    for (size_t d = 3; d * d <= n; d += 2)
        if (n % d == 0)
            return false;
    return true;
}

} // namespace

size_t PointBrightness::HomeOf(uint32_t handle) const {
    // Handles are mostly consecutive, and a table of a prime size takes them in order into
    // consecutive slots (a loaded world's millions of points fill it front to back) while runs
    // of any stride still spread over every slot.
    return handle % slots_.size();
}

size_t PointBrightness::SlotOf(uint32_t handle) const {
    size_t s = HomeOf(handle);
    while (slots_[s].handle != 0 && slots_[s].handle != handle)
        s = s + 1 == slots_.size() ? 0 : s + 1;
    return s;
}

const double* PointBrightness::Find(uint32_t handle) const {
    if (count_ == 0 || handle == 0)
        return nullptr;
    const Entry& e = slots_[SlotOf(handle)];
    return e.handle == handle ? &e.value : nullptr;
}

void PointBrightness::Grow(size_t slots) {
    slots = std::max<size_t>(slots, 17);
    while (!IsPrime(slots))
        ++slots;
    PoolVector<Entry> old(slots, Entry{0, 0});
    old.swap(slots_);
    for (const Entry& e : old)
        if (e.handle != 0)
            slots_[SlotOf(e.handle)] = e;
}

void PointBrightness::Reserve(size_t count) {
    if ((count + 1) * 4 > slots_.size() * 3)
        Grow(count + count / 3 + 1);
}

void PointBrightness::Set(uint32_t handle, double value) {
    if (handle == 0)
        return;
    if ((count_ + 1) * 4 > slots_.size() * 3)
        Grow(slots_.size() * 2);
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
    const size_t size = slots_.size();
    size_t hole = SlotOf(handle);
    if (slots_[hole].handle != handle)
        return;
    dims_ -= Dims(slots_[hole].value) ? 1 : 0;
    --count_;
    // Entries after the hole that could sit in it move back, so no probe stops short of them.
    for (size_t s = hole + 1 == size ? 0 : hole + 1; slots_[s].handle != 0; s = s + 1 == size ? 0 : s + 1) {
        const size_t home = HomeOf(slots_[s].handle);
        if ((s + size - home) % size >= (s + size - hole) % size) {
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
