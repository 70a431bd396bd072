#pragma once

#include "base/Vec3.h"

#include <array>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

namespace kestrom {

class World;

// Patches (decals): polygons laid on another polygon, their father, that belong to no group. The
// store says which polygon is a patch of which; the patch's points, fill and flags are an
// ordinary polygon's in the world. Walks, picking and the group trees never see a patch (it is
// in no group); the renderer draws a father's patches over it, a small offset towards its front.
//
// A patch keeps its points as coordinates in a frame of three of its father's points (the
// anchors), so that whatever moves, turns, scales or bends the father carries its patches along:
// Follow places them again from the anchors' current positions before anything reads them (a
// render, a save, the patch functions, a point's position). A world without patches costs
// nothing: every hook first asks Any().
class PatchStore {
public:
    static PatchStore& Get();

    // How a patch was made: from a polygon of the caller's, or from a centre and radius.
    static constexpr int32_t kFromPolygon = 1, kEasy = 2;

    struct Patch {
        uint32_t father = 0; // polygon handle
        int32_t type = kFromPolygon;
        std::array<uint32_t, 3> anchor{};          // point handles of the father
        std::array<Vec3, 3> anchorAt{};            // where the anchors were when the points were placed
        std::vector<std::array<double, 2>> coords; // per point, along anchor 1 and anchor 2 from anchor 0
        std::vector<Vec3> placed;                  // the points as last placed
    };

    bool Any() const { return !patches_.empty(); }
    const Patch* Find(uint32_t patch) const;
    // The patches of a father in the order they were added (null when it has none), and every
    // father with patches, by handle.
    const std::vector<uint32_t>* PatchesOf(uint32_t father) const;
    const std::map<uint32_t, std::vector<uint32_t>>& Fathers() const { return byFather_; }

    // Whether the points of polygon `patch` (store index) may become a patch of `father`: both
    // polygons of three points or more with an area, every point of the patch on the father's
    // plane and inside its outline (both within a hair of the father's size), neither of them a
    // patch, the patch no father of patches.
    bool Fits(const World& world, uint32_t father, uint32_t patch) const;
    // Makes polygon `patch` (store index, Fits already true) a patch of `father`: it leaves its
    // group, its points are put exactly onto the father's plane and run the father's way round.
    void Attach(World& world, uint32_t father, uint32_t patch, int32_t type);
    // Attach for a polygon read from a world file, whose points are not asked to fit: false (nothing
    // done) when the father has fewer than three points or no area, or either is a patch.
    bool Restore(World& world, uint32_t father, uint32_t patch, int32_t type);
    // Makes a patch an ordinary polygon again, out of every group.
    void Detach(uint32_t patch);
    // Deletes patches for good. `which`: 0 all of the father's, 1 or 2 those of that type, -n its
    // n-th (1 the first). Returns how many went.
    int32_t Delete(World& world, uint32_t father, int32_t which);

    // Places every patch's points again where its father has moved, and drops patches that were
    // put into a group (ordinary polygons since).
    void Follow(World& world);
    // From World: a polygon goes. A father takes its patches with it; a patch leaves its father.
    void PolygonGoes(World& world, uint32_t handle);
    void Clear();

    // The distance the renderer lifts patches off their fathers, in world units; engine-wide, it
    // outlives the world.
    double offset = 0.01;

private:
    PatchStore() = default;
    bool Anchor(const World& world, uint32_t father, Patch& patch) const;
    static void Coordinates(Patch& patch, const std::vector<Vec3>& points);

    std::unordered_map<uint32_t, Patch> patches_;
    std::map<uint32_t, std::vector<uint32_t>> byFather_;
};

} // namespace kestrom
