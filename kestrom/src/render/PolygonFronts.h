#pragma once

#include "base/PageAllocator.h"
#include "base/Vec3.h"

#include <cstdint>
#include <vector>

namespace kestrom {

class World;

// The front of every polygon (its Newell normal turned towards the side from which its points
// run clockwise, unnormalised), by polygon index, as the renderer culls and lights with it.
//
// It depends on the points alone, so one pass serves every view and frame. The cache follows the
// world's edits through its own slot: a group moved, turned, scaled or given or robbed of polygons
// has its own polygons' fronts found again, a polygon whose points changed (moved, added, flipped)
// its own; a reset, a load or points moved inside the pool start over, on the engine's threads.
class PolygonFronts {
public:
    // Up to date for the world as it is now; valid until the next edit.
    const Vec3* Get(World& world);

    // Whether Get would find every front again.
    bool AllStale(const World& world) const;
    // For a caller that finds every front itself on its way through the points (the vertex
    // normals do, for a big group): room for them all, then taken as found, up to date as Get
    // would leave them.
    Vec3* Room(const World& world);
    const Vec3* Found(World& world);

    // A polygon's front as kept here.
    static Vec3 FrontOf(const World& world, uint32_t firstPoint, uint32_t count);
    // Finds the front of every polygon of the pool on the engine's threads, but for those of the
    // groups `skip` marks (by group index; none when empty).
    static void FindEvery(const World& world, Vec3* fronts, const std::vector<uint8_t>& skip);

private:
    // Sized without clearing: whoever asks for room writes every front (all of them at a start,
    // on the threads); Get clears only the slots a pool grown by edits adds.
    ScratchVector<Vec3> fronts_;
    std::vector<uint32_t> redo_;  // the polygons an edit touched
    PoolVector<uint32_t> listed_; // per polygon, the last pass that listed it in `redo_`
    uint32_t pass_ = 0;
    uint64_t poolVersion_ = ~0ull;
};

} // namespace kestrom
