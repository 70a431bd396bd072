#include "world/PointBrightness.h"

#include <algorithm>
#include <bit>
#include <vector>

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

size_t PointBrightness::Table::HomeOf(uint32_t handle) const {
    // Handles are mostly consecutive, and a table of a prime size takes them in order into
    // consecutive slots while runs of any stride still spread over every slot.
    return handle % slots_.size();
}

size_t PointBrightness::Table::SlotOf(uint32_t handle) const {
    size_t s = HomeOf(handle);
    while (slots_[s].handle != 0 && slots_[s].handle != handle)
        s = s + 1 == slots_.size() ? 0 : s + 1;
    return s;
}

const double* PointBrightness::Table::Find(uint32_t handle) const {
    if (count_ == 0 || handle == 0)
        return nullptr;
    const Entry& e = slots_[SlotOf(handle)];
    return e.handle == handle ? &e.value : nullptr;
}

void PointBrightness::Table::Grow(size_t slots) {
    slots = std::max<size_t>(slots, 17);
    while (!IsPrime(slots))
        ++slots;
    PoolVector<Entry> old(slots, Entry{0, 0});
    old.swap(slots_);
    for (const Entry& e : old)
        if (e.handle != 0)
            slots_[SlotOf(e.handle)] = e;
}

void PointBrightness::Table::Set(uint32_t handle, double value) {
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

bool PointBrightness::Table::Erase(uint32_t handle) {
    if (count_ == 0 || handle == 0)
        return false;
    const size_t size = slots_.size();
    size_t hole = SlotOf(handle);
    if (slots_[hole].handle != handle)
        return false;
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
    // An emptied table gives its block back: a world's points that all went back to the common
    // value leave none behind.
    if (count_ == 0)
        PoolVector<Entry>().swap(slots_);
    return true;
}

// The same value to the bit: a point given -0, a NaN or any value reads back exactly that.
bool PointBrightness::Same(double a, double b) {
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

const double* PointBrightness::Find(uint32_t handle) const {
    if (HasBit(handle))
        return &common_;
    return others_.Find(handle);
}

bool PointBrightness::Cover(uint32_t handle) {
    const uint64_t word = uint64_t{handle} & ~uint64_t{63};
    if (bits_.empty()) {
        base_ = static_cast<uint32_t>(word);
        bits_.assign(1, 0);
        return true;
    }
    const uint64_t end = uint64_t{base_} + bits_.size() * 64;
    const size_t limit = std::max(kFreeWords, 2 * (shared_ + 1));
    if (word >= base_) {
        const size_t words = static_cast<size_t>((std::max(end, word + 64) - base_) / 64);
        if (words > limit)
            return false;
        if (words > bits_.size())
            bits_.resize(words, 0);
        return true;
    }
    // Below the first bit: room for as many again below, so handles set downwards move the bits
    // a few times, not once each.
    const size_t need = static_cast<size_t>((base_ - word) / 64);
    if (need + bits_.size() > limit)
        return false;
    const size_t more =
        std::min<size_t>(std::max(need, std::min(bits_.size(), limit - bits_.size())), base_ / 64);
    bits_.insert(bits_.begin(), more, 0);
    base_ -= static_cast<uint32_t>(more * 64);
    return true;
}

void PointBrightness::DropBit(uint32_t handle) {
    if (!HasBit(handle))
        return;
    const uint64_t k = uint64_t{handle} - base_;
    bits_[k / 64] &= ~(uint64_t{1} << (k % 64));
    if (--shared_ == 0) {
        PoolVector<uint64_t>().swap(bits_);
        base_ = 0;
    }
}

void PointBrightness::Set(uint32_t handle, double value) {
    if (handle == 0)
        return;
    // The first value given to an empty table is the common one: a load gives every point the
    // file's brightness.
    if (shared_ == 0)
        common_ = value;
    if (Same(value, common_) && Cover(handle)) {
        others_.Erase(handle);
        const uint64_t k = uint64_t{handle} - base_;
        uint64_t& word = bits_[k / 64];
        const uint64_t bit = uint64_t{1} << (k % 64);
        if ((word & bit) == 0) {
            word |= bit;
            ++shared_;
        }
        return;
    }
    DropBit(handle);
    others_.Set(handle, value);
    if (others_.Size() >= nextBalance_)
        Rebalance();
}

void PointBrightness::Erase(uint32_t handle) {
    if (HasBit(handle))
        DropBit(handle);
    else
        others_.Erase(handle);
}

void PointBrightness::Rebalance() {
    // The value most of the others hold, by its bits.
    std::vector<uint64_t> values;
    values.reserve(others_.Size());
    for (const Entry& e : others_.Slots())
        if (e.handle != 0)
            values.push_back(std::bit_cast<uint64_t>(e.value));
    std::sort(values.begin(), values.end());
    uint64_t best = 0;
    size_t bestCount = 0;
    for (size_t i = 0; i < values.size();) {
        size_t j = i;
        while (j < values.size() && values[j] == values[i])
            ++j;
        if (j - i > bestCount) {
            best = values[i];
            bestCount = j - i;
        }
        i = j;
    }
    std::vector<uint64_t>().swap(values);
    if (bestCount > shared_) {
        // The common value's points join the others, then the new common value's leave them.
        for (size_t w = 0; w < bits_.size(); ++w)
            for (uint64_t word = bits_[w]; word != 0; word &= word - 1)
                others_.Set(
                    static_cast<uint32_t>(base_ + w * 64 + static_cast<size_t>(std::countr_zero(word))),
                    common_);
        PoolVector<uint64_t>().swap(bits_);
        base_ = 0;
        shared_ = 0;
        common_ = std::bit_cast<double>(best);
        std::vector<uint32_t> moving;
        for (const Entry& e : others_.Slots())
            if (e.handle != 0 && std::bit_cast<uint64_t>(e.value) == best)
                moving.push_back(e.handle);
        std::sort(moving.begin(), moving.end());
        for (const uint32_t h : moving)
            if (Cover(h)) {
                others_.Erase(h);
                const uint64_t k = uint64_t{h} - base_;
                bits_[k / 64] |= uint64_t{1} << (k % 64);
                ++shared_;
            }
    }
    nextBalance_ = std::max(kFirstBalance, 2 * others_.Size());
}

void PointBrightness::Clear() {
    others_ = Table();
    PoolVector<uint64_t>().swap(bits_);
    base_ = 0;
    shared_ = 0;
    common_ = 0;
    nextBalance_ = kFirstBalance;
}

void PointBrightness::Iterator::Skip() {
    const size_t bitPlaces = owner_->bits_.size() * 64;
    while (at_ < bitPlaces) {
        const uint64_t word = owner_->bits_[at_ / 64] >> (at_ % 64);
        if (word == 0) {
            at_ = (at_ / 64 + 1) * 64;
            continue;
        }
        at_ += static_cast<size_t>(std::countr_zero(word));
        entry_ = {static_cast<uint32_t>(owner_->base_ + at_), owner_->common_};
        return;
    }
    const PoolVector<Entry>& slots = owner_->others_.Slots();
    for (; at_ < bitPlaces + slots.size(); ++at_)
        if (slots[at_ - bitPlaces].handle != 0) {
            entry_ = slots[at_ - bitPlaces];
            return;
        }
}

} // namespace kestrom
