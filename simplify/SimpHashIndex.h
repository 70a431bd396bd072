#pragma once

#include "simplify/SimpArray.h"

#include <bit>
#include <cstddef>
#include <cstdint>

// A map from a key to a 32-bit element index, by open addressing with linear probing; entries
// are only ever added, or all dropped at once. Key needs operator== and a member Hash().
template <typename Key> class SimpHashIndex {
public:
    void Clear() {
        slots_.clear();
        count_ = 0;
    }
    // The index stored under key, or 0 when there is none (element 0 is never used).
    int32_t Find(const Key& key) const {
        if (slots_.empty())
            return 0;
        for (size_t at = key.Hash() & Mask();; at = (at + 1) & Mask()) {
            const Slot& slot = slots_[at];
            if (slot.index == 0)
                return 0;
            if (slot.key == key)
                return slot.index;
        }
    }
    // Makes room for that many keys without growing.
    void Reserve(size_t count) {
        size_t size = 64;
        while (size * 3 < count * 4 + 4)
            size *= 2;
        if (size > slots_.size())
            Rehash(size);
    }
    // Stores index under a key that is not held yet.
    void Insert(const Key& key, int32_t index) {
        if ((count_ + 1) * 4 > slots_.size() * 3)
            Grow();
        InsertSlot(key, index);
        ++count_;
    }

private:
    struct Slot {
        Key key{};
        int32_t index = 0;
    };
    size_t Mask() const { return slots_.size() - 1; }
    void InsertSlot(const Key& key, int32_t index) {
        size_t at = key.Hash() & Mask();
        while (slots_[at].index != 0)
            at = (at + 1) & Mask();
        slots_[at] = {key, index};
    }
    void Grow() { Rehash(slots_.empty() ? 64 : slots_.size() * 2); }
    void Rehash(size_t size) {
        SimpArray<Slot> old = std::move(slots_);
        slots_.clear();
        slots_.resize(size);
        for (const Slot& slot : old)
            if (slot.index != 0)
                InsertSlot(slot.key, slot.index);
    }

    SimpArray<Slot> slots_;
    size_t count_ = 0;
};

// Mixes 64 bits into a well-spread hash.
inline uint64_t SimpMixBits(uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// A position by the exact bits of its coordinates, negative zero taken as zero, so that two
// positions are the same key exactly when their coordinates compare equal. A coordinate that is
// not a number equals nothing, so such a position is never looked up (see Findable).
struct SimpPositionKey {
    uint64_t x = 0, y = 0, z = 0;

    static uint64_t Bits(double v) { return std::bit_cast<uint64_t>(v == 0 ? 0.0 : v); }
    static SimpPositionKey Of(double X, double Y, double Z) { return {Bits(X), Bits(Y), Bits(Z)}; }
    static bool Findable(double X, double Y, double Z) { return X == X && Y == Y && Z == Z; }
    uint64_t Hash() const { return SimpMixBits(x ^ SimpMixBits(y ^ SimpMixBits(z))); }
    // A quicker, weaker hash for a small table: its top bits spread neighbouring positions.
    uint64_t QuickHash() const {
        return ((x * 0x9e3779b97f4a7c15ull) ^ (y * 0xc2b2ae3d27d4eb4full) ^ (z * 0x165667b19e3779f9ull)) *
               0xd6e8feb86659fd93ull;
    }
    friend bool operator==(const SimpPositionKey&, const SimpPositionKey&) = default;
};

// An edge by its unordered pair of end points.
struct SimpPointPairKey {
    uint64_t pair = 0;

    static SimpPointPairKey Of(int32_t a, int32_t b) {
        const uint32_t lo = static_cast<uint32_t>(a < b ? a : b);
        const uint32_t hi = static_cast<uint32_t>(a < b ? b : a);
        return {(static_cast<uint64_t>(hi) << 32) | lo};
    }
    uint64_t Hash() const { return SimpMixBits(pair); }
    friend bool operator==(const SimpPointPairKey&, const SimpPointPairKey&) = default;
};
