#pragma once

#include "base/PageAllocator.h"
#include "base/ThreadPool.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace kestrom {

// The brightness given to points, by handle (a point without one has none, read as 0). Keeps
// count of the points whose brightness changes their light, so that a picture of a world whose
// points all keep their full light (brightness 100, the usual value in world files) looks none
// up: after a load every point has a new handle, and a look-up per corner in a map of millions
// was a good part of the first frame.
//
// A loaded world gives every one of its millions of points the same brightness, so one value is
// kept once, with a bit per handle saying which points have it (handles are given out in order,
// a world's points close together), and only the points whose brightness differs from it sit in
// an open table: 16 bytes a point and more for a table of all of them against an eighth of a byte
// for a bit.
class PointBrightness {
public:
    struct Entry {
        uint32_t handle; // 0: a free slot (no handle is 0)
        double value;
    };

    // The factor a brightness scales the light by.
    static double Factor(double value) { return value > 0 ? value / 100.0 : 1.0; }

    // The point's brightness, valid until the next change of the table.
    const double* Find(uint32_t handle) const;
    void Set(uint32_t handle, double value);
    // Gives points 0 to n - 1 the brightness valueOf(i) by handle handleOf(i), as Set one after
    // another would. A load gives each of millions of points the file's one value, rising handles
    // into an empty table: those bits are set on the engine's threads, not point by point on one
    // (some 100 instructions a point, most of a big world's load on its calling thread).
    template <class HandleOf, class ValueOf> void SetMany(size_t n, HandleOf&& handleOf, ValueOf&& valueOf);
    void Erase(uint32_t handle);
    void Clear();
    bool Empty() const { return Size() == 0; }
    size_t Size() const { return shared_ + others_.Size(); }
    // Some point's brightness makes its light other than full.
    bool AnyDims() const { return (shared_ != 0 && Dims(common_)) || others_.AnyDims(); }
    // The points that hold a brightness other than the common one (for tests of the form).
    size_t Apart() const { return others_.Size(); }

    // The entries, in no particular order: the common value's, then the others.
    class Iterator {
    public:
        Iterator(const PointBrightness* owner, size_t at) : owner_(owner), at_(at) { Skip(); }
        const Entry& operator*() const { return entry_; }
        const Entry* operator->() const { return &entry_; }
        Iterator& operator++() {
            ++at_;
            Skip();
            return *this;
        }
        bool operator==(const Iterator& other) const { return at_ == other.at_; }

    private:
        void Skip();
        const PointBrightness* owner_;
        size_t at_; // a bit of the common value's, then a slot of the table past them
        Entry entry_{0, 0};
    };
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, Places()}; }

private:
    // An open table by handle in one block of whole pages: a node apiece (each its own
    // allocation, most on fresh pages) made a world of millions of differing points slow to load
    // into a fresh process.
    class Table {
    public:
        const double* Find(uint32_t handle) const;
        void Set(uint32_t handle, double value);
        // False when the handle had no entry.
        bool Erase(uint32_t handle);
        size_t Size() const { return count_; }
        bool AnyDims() const { return dims_ != 0; }
        const PoolVector<Entry>& Slots() const { return slots_; }

    private:
        size_t HomeOf(uint32_t handle) const;
        size_t SlotOf(uint32_t handle) const;
        void Grow(size_t slots);

        PoolVector<Entry> slots_; // a prime number of them, at most three quarters used
        size_t count_ = 0;
        size_t dims_ = 0;
    };

    static bool Dims(double value) { return Factor(value) != 1.0; }
    static bool Same(double a, double b);
    size_t Places() const { return bits_.size() * 64 + others_.Slots().size(); }
    bool HasBit(uint32_t handle) const {
        const uint64_t k = uint64_t{handle} - base_;
        return handle >= base_ && k < bits_.size() * 64 && (bits_[k / 64] >> (k % 64) & 1) != 0;
    }
    // Makes room for the handle's bit if that keeps the bits within reason; false otherwise.
    bool Cover(uint32_t handle);
    void DropBit(uint32_t handle);
    // Makes the value held by most points the common one, once the others outgrow it.
    void Rebalance();
    // SetMany of an empty table on the threads, when each value is the first's, the handles rise
    // and Set would give each its bit; false, the table left empty, otherwise.
    template <class HandleOf, class ValueOf> bool SetAlike(size_t n, HandleOf& handleOf, ValueOf& valueOf);

    double common_ = 0;
    uint32_t base_ = 0;         // the handle of the first bit, a multiple of 64
    PoolVector<uint64_t> bits_; // the handles that hold the common value
    size_t shared_ = 0;         // how many do
    Table others_;
    size_t nextBalance_ = kFirstBalance;
    static constexpr size_t kFirstBalance = 4096;
    // Bits the common value may span whatever it holds: a few scattered points cost no more.
    static constexpr size_t kFreeWords = 16384;
    // Fewer points are set one by one.
    static constexpr size_t kManyPoints = 65536;
};

template <class HandleOf, class ValueOf>
void PointBrightness::SetMany(size_t n, HandleOf&& handleOf, ValueOf&& valueOf) {
    if (n >= kManyPoints && Size() == 0 && SetAlike(n, handleOf, valueOf))
        return;
    for (size_t i = 0; i < n; ++i)
        Set(handleOf(i), valueOf(i));
}

template <class HandleOf, class ValueOf>
bool PointBrightness::SetAlike(size_t n, HandleOf& handleOf, ValueOf& valueOf) {
    const uint32_t first = handleOf(0), last = handleOf(n - 1);
    if (first == 0 || last < first)
        return false;
    common_ = valueOf(0);
    base_ = first & ~uint32_t{63};
    bits_.assign((size_t{last} - base_) / 64 + 1, 0);
    constexpr size_t kTask = 65536;
    std::atomic<bool> alike{true};
    EnginePool().ParallelFor(static_cast<int32_t>((n + kTask - 1) / kTask), [&](int32_t t) {
        const size_t begin = static_cast<size_t>(t) * kTask, end = std::min(n, begin + kTask);
        uint32_t previous = begin > 0 ? handleOf(begin - 1) : 0;
        // A word is gathered here and joined to the list once: the tasks' first and last words
        // may be another task's too.
        size_t word = SIZE_MAX;
        uint64_t bits = 0;
        auto flush = [&] {
            if (word != SIZE_MAX)
                std::atomic_ref<uint64_t>(bits_[word]).fetch_or(bits, std::memory_order_relaxed);
        };
        for (size_t i = begin; i < end; ++i) {
            const uint32_t h = handleOf(i);
            // Set would keep the point apart when its bit lay beyond what the points so far may
            // span, or when its value is another (a NaN too, by its bits) or its handle no higher
            // (then it might also lie outside the first and last handles' bits).
            if (h <= previous || h < first || h > last || !Same(valueOf(i), common_) ||
                (h - base_) / 64 + 1 > std::max(kFreeWords, 2 * (i + 1))) {
                alike.store(false, std::memory_order_relaxed);
                return;
            }
            previous = h;
            const size_t w = (h - base_) / 64;
            if (w != word) {
                flush();
                word = w;
                bits = 0;
            }
            bits |= uint64_t{1} << ((h - base_) % 64);
        }
        flush();
    });
    if (!alike.load()) {
        const size_t balance = nextBalance_;
        Clear();
        nextBalance_ = balance;
        return false;
    }
    shared_ = n;
    return true;
}

} // namespace kestrom
