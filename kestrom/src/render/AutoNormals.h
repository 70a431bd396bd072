#pragma once

#include "base/PageAllocator.h"
#include "render/PolygonRuns.h"
#include "world/WorldEntities.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kestrom {

class World;

// Vertex normals found from the polygons around each point: within a group, every point takes
// the area-weighted sum of the front normals of the polygons that have a point at the same
// position (Gouraud, "Continuous Shading of Curved Surfaces", IEEE Trans. Computers 1971).
//
// The same pass finds which points of a group share a position: the renderer lights and projects
// each position once, since its points get the same normal.
//
// Kept per point of the world's point pool. After an edit only the groups it touched are found
// again, side by side on the engine's threads; a big group is split by cells of a coarse grid
// over its box into parts summed on all threads at once, each position's polygons still added in
// the group's order so the sums come out the same either way. A group moved, turned or scaled as
// a whole is found afresh too: rounding can bring two of its positions together (a point an ulp
// from another), and telling whether it did costs about as much as finding the sharing.
class AutoNormals {
public:
    AutoNormals();
    ~AutoNormals();
    AutoNormals(const AutoNormals&) = delete;
    AutoNormals& operator=(const AutoNormals&) = delete;

    // Brings the groups' positions and the points' entries up to the world's edits. `fronts` are
    // every polygon's front by polygon index, up to date (`PolygonFronts`: the Newell normal
    // turned about, whose half each point of the polygon adds). `fresh`, when given, holds the
    // runs of the world's polygon pool as it is now (a caller that has just marked them for its
    // own walk), so they are not marked again.
    void Find(World& world, const Vec3* fronts, const PolygonRuns* fresh = nullptr);
    // The same, finding every polygon's front on the way (`fronts` has room for them all): a big
    // group's as its points are read for the sharing, so a world loaded or moved as a whole is
    // read once, not twice; every other polygon's before the small groups are summed.
    void FindWithFronts(World& world, Vec3* fronts, const PolygonRuns* fresh = nullptr);

    // Gives back the pool's runs that Find marked itself, when no caller handed it fresh ones: a
    // sum made once ahead of the frames (after a load) need not keep them for the next big edit.
    void GiveBackRuns() { runs_.GiveBack(); }

    // After Find: the point's position among its group's positions (kNone for a NaN position,
    // and for a point of no group: such a point takes its polygon's front), numbered in the order
    // the group's points first reach them (in a big group, cell of space by cell, the cells in the
    // order the threads finish them, which may differ from run to run), and each group's positions
    // with the normal of every point at each, by the same numbers. A point's normal is its
    // position's: there is no array of them by point.
    uint32_t EntryOf(uint32_t poolIndex) const { return entry_[poolIndex]; }
    const ScratchVector<Vec3>& Positions(uint32_t group) const { return positions_[group]; }
    const ScratchVector<Normal3>& Normals(uint32_t group) const { return normals_[group]; }
    // Changes whenever Find finds anything again; a group's, when Find finds that group again
    // (never 0).
    uint64_t Version() const { return version_; }
    uint64_t GroupVersion(uint32_t group) const { return groupVersion_[group]; }

private:
    void Find(World& world, const Vec3* fronts, const PolygonRuns* fresh, Vec3* toFind);
    void Group(const World& world, const Vec3* fronts, uint32_t group);
    // `toFind`, when given, takes the fronts of the group's polygons.
    void BigGroup(const World& world, const Vec3* fronts, uint32_t group, const PolygonRuns* runs,
                  Vec3* toFind);

    // A big array from whole pages (huge ones when big): a world of a million polygons fills
    // it in one go, and faulting it in page by page would cost more than the sums.
    // Both are sized before their values are written on the threads, so they are not cleared.
    ScratchVector<uint32_t> entry_;
    // Two lists, not one of records: a record of both would be 40 bytes with its padding.
    std::vector<ScratchVector<Vec3>> positions_;
    std::vector<ScratchVector<Normal3>> normals_;
    std::vector<uint64_t> groupVersion_;
    // The points each group had when last found: a big one is found through the pool's runs.
    std::vector<uint64_t> groupPoints_;
    PolygonRuns runs_;
    struct BigScratch;
    std::unique_ptr<BigScratch> scratch_;
    uint64_t poolVersion_ = ~0ull;
    uint64_t version_ = 0;
};

} // namespace kestrom
