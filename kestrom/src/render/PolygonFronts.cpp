#include "render/PolygonFronts.h"

#include "base/ThreadPool.h"
#include "world/World.h"

#include <algorithm>

namespace kestrom {

namespace {

// Polygons a thread takes at a time.
constexpr size_t kChunk = 4096;

} // namespace

Vec3 PolygonFronts::FrontOf(const World& world, uint32_t firstPoint, uint32_t count) {
    return world.NewellNormal(firstPoint, count) * -1.0;
}

void PolygonFronts::FindEvery(const World& world, Vec3* fronts, const std::vector<uint8_t>& skip) {
    const size_t count = world.polygons.size();
    EnginePool().ParallelFor(static_cast<int32_t>((count + kChunk - 1) / kChunk), [&](int32_t k) {
        const size_t begin = static_cast<size_t>(k) * kChunk, end = std::min(count, begin + kChunk);
        for (size_t p = begin; p < end; ++p) {
            const Polygon& pol = world.polygons[p];
            if (pol.group < skip.size() && skip[pol.group] != 0)
                continue;
            fronts[p] = FrontOf(world, pol.firstPoint, pol.count);
        }
    });
}

bool PolygonFronts::AllStale(const World& world) const {
    const GeometryEdits& edits = world.EditsFor(EditSlot::Fronts);
    if (edits.all || poolVersion_ != world.PoolVersion())
        return true;
    // Groups holding (at most) half the world or more: all of it is found again on the threads
    // rather than their polygons listed one by one.
    const size_t count = world.polygons.size();
    uint64_t reach = 0;
    for (const uint32_t g : edits.groups)
        if (g < world.groups.size() && world.groups[g].alive)
            reach += world.groups[g].subtreePolys;
    return reach >= count / 2 && count > 0;
}

Vec3* PolygonFronts::Room(const World& world) {
    fronts_.resize(world.polygons.size());
    return fronts_.data();
}

const Vec3* PolygonFronts::Found(World& world) {
    world.TakeEdits(EditSlot::Fronts);
    poolVersion_ = world.PoolVersion();
    return fronts_.data();
}

const Vec3* PolygonFronts::Get(World& world) {
    const GeometryEdits& edits = world.EditsFor(EditSlot::Fronts);
    const size_t count = world.polygons.size();
    const size_t had = fronts_.size();
    Room(world);
    redo_.clear();
    if (AllStale(world)) {
        FindEvery(world, fronts_.data(), {});
        return Found(world);
    }
    if (count > had)
        std::fill(fronts_.begin() + static_cast<std::ptrdiff_t>(had), fronts_.end(), Vec3{});
    // With nothing edited there is nothing to list, and the marks (4 bytes a polygon, fresh
    // memory the first time) are not even sized.
    if (edits.groups.empty() && edits.polygons.empty())
        return Found(world);
    // The lists may name an item twice: each polygon is listed once, so that no two threads
    // write the same front. Polygons new since the last look are edited too (their points were
    // added), and so listed here.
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
    const size_t n = redo_.size();
    EnginePool().ParallelFor(static_cast<int32_t>((n + kChunk - 1) / kChunk), [&](int32_t k) {
        const size_t begin = static_cast<size_t>(k) * kChunk, end = std::min(n, begin + kChunk);
        for (size_t i = begin; i < end; ++i) {
            const Polygon& pol = world.polygons[redo_[i]];
            fronts_[redo_[i]] = FrontOf(world, pol.firstPoint, pol.count);
        }
    });
    return Found(world);
}

} // namespace kestrom
