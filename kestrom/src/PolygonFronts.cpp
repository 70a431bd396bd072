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
    fronts_.resize(count);
    redo_.clear();
    bool all = edits.all || poolVersion_ != world.PoolVersion();
    if (!all) {
        // Groups holding (at most) half the world or more: all of it is found again on the
        // threads rather than their polygons listed one by one.
        uint64_t reach = 0;
        for (const uint32_t g : edits.groups)
            if (g < world.groups.size() && world.groups[g].alive)
                reach += world.groups[g].subtreePolys;
        all = reach >= count / 2 && count > 0;
    }
    // With nothing edited there is nothing to list, and the marks (4 bytes a polygon, fresh
    // memory the first time) are not even sized.
    if (!all && (!edits.groups.empty() || !edits.polygons.empty())) {
        // The lists may name an item twice: each polygon is listed once, so that no two
        // threads write the same front. Polygons new since the last look are edited too (their
        // points were added), and so listed here.
        listed_.resize(count, 0);
        if (++pass_ == 0) {
            std::fill(listed_.begin(), listed_.end(), 0);
            pass_ = 1;
        }
        auto list = [&](uint32_t p) {
            if (listed_[p] != pass_) {
                listed_[p] = pass_;
                redo_.push_back(p);
            }
        };
        for (const uint32_t g : edits.groups)
            if (g < world.groups.size() && world.groups[g].alive)
                for (uint32_t p = world.groups[g].firstPoly; p != kNone; p = world.polygons[p].next)
                    list(p);
        for (const uint32_t p : edits.polygons)
            if (p < count && world.PolygonEdited(p, EditSlot::Fronts))
                list(p);
    }
    constexpr size_t kChunk = 4096;
    const size_t n = all ? count : redo_.size();
    EnginePool().ParallelFor(static_cast<int32_t>((n + kChunk - 1) / kChunk), [&](int32_t k) {
        const size_t begin = static_cast<size_t>(k) * kChunk, end = std::min(n, begin + kChunk);
        for (size_t i = begin; i < end; ++i) {
            const uint32_t p = all ? static_cast<uint32_t>(i) : redo_[i];
            fronts_[p] = FrontOf(world, p);
        }
    });
    world.TakeEdits(EditSlot::Fronts);
    poolVersion_ = world.PoolVersion();
    return fronts_.data();
}

} // namespace kestrom
