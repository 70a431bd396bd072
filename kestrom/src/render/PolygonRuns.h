#pragma once

// Runs of a polygon pool: each block of slots is scanned from its end, so a slot's run end and
// point count follow from the next slot's in one step.

#include "base/PageAllocator.h"
#include "base/ThreadPool.h"
#include "world/World.h"

#include <algorithm>
#include <cstdint>

namespace kestrom {

// A group's polygons in list order without chasing the list one polygon at a time: a pass over
// the polygon pool on all threads marks the runs of consecutive pool slots that the lists link in
// order (slot p's next is p + 1), and a group's list is then a short chain of runs. A freshly
// loaded or built group is a few dozen runs, one per block of the pool; a list shuffled by edits
// has short runs and costs about what the plain walk costs.
//
// Runs never cross a block of kBlock slots, so each is a piece the threads can share out.
class PolygonRuns {
public:
    static constexpr uint32_t kBlock = 16384;

    // Marks the runs of the world's polygon pool as it is now; valid until a list or a polygon's
    // point count changes.
    void Build(const World& world) {
        Build(world, [](uint32_t, const Polygon&) {});
    }
    // The same, calling also(slot, polygon) for every slot of the pool on the way (on the
    // threads), for a caller that wants something of each polygon in the same read.
    template <class F> void Build(const World& world, F&& also);

    // Calls f(first, last, points) for each run of the group's list in order: the polygons
    // first..last of the pool, holding `points` points together.
    template <class F> void ForEach(const World& world, uint32_t firstPoly, F&& f) const;

    // Gives the marks' blocks back to the system (a small pool's stay in the heap); Build marks
    // the runs again.
    void GiveBack() {
        GiveBackMapped(end_);
        GiveBackMapped(points_);
    }

private:
    // Every slot is written on the threads before it is read: sized without clearing, which
    // would fault their pages in on the calling thread.
    ScratchVector<uint32_t> end_;    // the last slot of the run that starts at each slot
    ScratchVector<uint32_t> points_; // the points from each slot to the end of its run
};

template <class F> void PolygonRuns::Build(const World& world, F&& also) {
    const size_t n = world.polygons.size();
    end_.resize(n);
    points_.resize(n);
    const auto blocks = static_cast<int32_t>((n + kBlock - 1) / kBlock);
    EnginePool().ParallelFor(blocks, [&](int32_t b) {
        const size_t begin = static_cast<size_t>(b) * kBlock, stop = std::min(n, begin + kBlock);
        for (size_t p = stop; p-- > begin;) {
            const Polygon& pol = world.polygons[p];
            const bool linked = p + 1 < stop && pol.next == p + 1;
            end_[p] = linked ? end_[p + 1] : static_cast<uint32_t>(p);
            points_[p] = pol.count + (linked ? points_[p + 1] : 0u);
            also(static_cast<uint32_t>(p), pol);
        }
    });
}

template <class F> void PolygonRuns::ForEach(const World& world, uint32_t firstPoly, F&& f) const {
    for (uint32_t p = firstPoly; p != kNone;) {
        const uint32_t last = end_[p];
        f(p, last, points_[p]);
        p = world.polygons[last].next;
    }
}

} // namespace kestrom
