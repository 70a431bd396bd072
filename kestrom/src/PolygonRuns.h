#pragma once

#include "PageAllocator.h"
#include "WorldEntities.h"

#include <cstdint>

namespace kestrom {

class World;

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
    void Build(const World& world);

    // Calls f(first, last, points) for each run of the group's list in order: the polygons
    // first..last of the pool, holding `points` points together.
    template <class F> void ForEach(const World& world, uint32_t firstPoly, F&& f) const;

private:
    uint32_t Next(const World& world, uint32_t last) const;

    PoolVector<uint32_t> end_;    // the last slot of the run that starts at each slot
    PoolVector<uint32_t> points_; // the points from each slot to the end of its run
};

template <class F> void PolygonRuns::ForEach(const World& world, uint32_t firstPoly, F&& f) const {
    for (uint32_t p = firstPoly; p != kNone;) {
        const uint32_t last = end_[p];
        f(p, last, points_[p]);
        p = Next(world, last);
    }
}

} // namespace kestrom
