#pragma once

#include "PageAllocator.h"

#include <cstddef>
#include <cstdint>

namespace kestrom {

// The brightness given to points, by handle (a point without one has none, read as 0). Keeps
// count of the points whose brightness changes their light, so that a picture of a world whose
// points all keep their full light (brightness 100, the usual value in world files) looks none
// up: after a load every point has a new handle, and a look-up per corner in a map of millions
// was a good part of the first frame.
//
// An open table in one block of whole pages: a loaded world gives every one of its millions of
// points a brightness, and a node apiece (each its own allocation, most on fresh pages) made that
// the biggest part of loading a big world into a fresh process.
class PointBrightness {
public:
    struct Entry {
        uint32_t handle; // 0: a free slot (no handle is 0)
        double value;
    };

    // The factor a brightness scales the light by.
    static double Factor(double value) { return value > 0 ? value / 100.0 : 1.0; }

    const double* Find(uint32_t handle) const;
    void Set(uint32_t handle, double value);
    void Erase(uint32_t handle);
    void Clear();
    // Room for `count` entries in all, so that setting them grows nothing.
    void Reserve(size_t count);
    bool Empty() const { return count_ == 0; }
    size_t Size() const { return count_; }
    // Some point's brightness makes its light other than full.
    bool AnyDims() const { return dims_ != 0; }

    // The entries, in no particular order.
    class Iterator {
    public:
        Iterator(const Entry* at, const Entry* end) : at_(at), end_(end) { Skip(); }
        const Entry& operator*() const { return *at_; }
        const Entry* operator->() const { return at_; }
        Iterator& operator++() {
            ++at_;
            Skip();
            return *this;
        }
        bool operator==(const Iterator& other) const { return at_ == other.at_; }

    private:
        void Skip() {
            while (at_ != end_ && at_->handle == 0)
                ++at_;
        }
        const Entry* at_;
        const Entry* end_;
    };
    Iterator begin() const { return {slots_.data(), slots_.data() + slots_.size()}; }
    Iterator end() const { return {slots_.data() + slots_.size(), slots_.data() + slots_.size()}; }

private:
    static bool Dims(double value) { return Factor(value) != 1.0; }
    size_t HomeOf(uint32_t handle) const;
    size_t SlotOf(uint32_t handle) const;
    void Grow(size_t slots);

    PoolVector<Entry> slots_; // a prime number of them, at most three quarters used
    size_t count_ = 0;
    size_t dims_ = 0;
};

} // namespace kestrom
