#include "PolygonFronts.h"

#include "ThreadPool.h"
#include "World.h"

#include <algorithm>

namespace kestrom {

namespace {

Vec3 FrontOf(const World& world, uint32_t polygon) {
    return world.NewellNormal(world.polygons[polygon]) * -1.0;
}

} // namespace

const Vec3* PolygonFronts::Get(World& world) {
    const GeometryEdits& edits = world.EditsFor(EditSlot::Fronts);
    const size_t count = world.polygons.size();
    if (edits.all || poolVersion_ != world.PoolVersion()) {
        fronts_.resize(count);
        constexpr size_t kChunk = 4096;
        EnginePool().ParallelFor(static_cast<int32_t>((count + kChunk - 1) / kChunk), [&](int32_t k) {
            const size_t begin = static_cast<size_t>(k) * kChunk, end = std::min(count, begin + kChunk);
            for (size_t p = begin; p < end; ++p)
                fronts_[p] = FrontOf(world, static_cast<uint32_t>(p));
        });
    } else {
        // Polygons new since the last look are edited too (their points were added), and so
        // found below; until then they have no points.
        fronts_.resize(count);
        for (const uint32_t g : edits.groups)
            if (g < world.groups.size() && world.groups[g].alive)
                for (uint32_t p = world.groups[g].firstPoly; p != kNone; p = world.polygons[p].next)
                    fronts_[p] = FrontOf(world, p);
        for (const uint32_t p : edits.polygons)
            if (p < count && world.PolygonEdited(p, EditSlot::Fronts))
                fronts_[p] = FrontOf(world, p);
    }
    world.TakeEdits(EditSlot::Fronts);
    poolVersion_ = world.PoolVersion();
    return fronts_.data();
}

} // namespace kestrom
