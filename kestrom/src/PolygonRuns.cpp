// Runs of a polygon pool: each block of slots is scanned from its end, so a slot's run end and
// point count follow from the next slot's in one step.
#include "PolygonRuns.h"

#include "ThreadPool.h"
#include "World.h"

#include <algorithm>

namespace kestrom {

void PolygonRuns::Build(const World& world) {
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
        }
    });
}

uint32_t PolygonRuns::Next(const World& world, uint32_t last) const {
    return world.polygons[last].next;
}

} // namespace kestrom
