#pragma once

#include "base/PageAllocator.h"
#include "base/Vec3.h"
#include "geometry/EarClipper.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace kestrom {

class ViewTransform;
class World;

// Finds the nearest drawn polygon along a ray without visiting every polygon, and follows the
// world's edits without rebuilding what they did not touch.
//
// Method: two levels of bounding volume hierarchies (Wald, Boulos and Shirley, "Ray Tracing
// Deformable Scenes Using Dynamic Bounding Volume Hierarchies", ACM TOG 2007): one tree per
// group over the triangles of its own polygons (ear clipping, so concave polygons are covered
// exactly) and a small tree over the groups' boxes. A group's tree is built from its triangles
// sorted along a Morton curve of their centroids and split where the curve leaves an octree
// cell (Lauterbach et al., "Fast BVH Construction on GPUs", Eurographics 2009); a cell holding
// many triangles is split at the median of their centroids along its widest axis. The boxes are
// found afterwards from the points, so an edit that keeps the triangles (a move, rotation or
// scale of the group, a point moved) only refits the boxes, and only adding or removing
// polygons rebuilds that group's tree. Builds and refits run on the engine's threads. The trees
// hold polygon and corner indices; queries read the world's current points, walk front to back
// and test each triangle with the watertight ray/triangle test (Woop, Benthin and Wald,
// "Watertight Ray/Triangle Intersection", JCGT 2013), so that no ray slips between two triangles
// through the edge they share. Whether a polygon is drawn (enabled, its groups
// enabled, under the group to render, facing the eye) is asked at query time, so enabling or
// hiding needs no update.
//
// A big group's tree is not awaited by a pick (a freshly opened world of a million triangles
// would make the first click wait for it, mostly on the first touch of the build's memory): the
// pick counts the group's triangles, answering its own ray on the way, and takes room for them
// that a thread of its own faults in; a later pick reads the triangles into it, and a thread of
// its own shapes the tree and finds its boxes from what was read, without touching the world.
// Until that tree is taken, the picks test the group's triangles one by one on the engine's
// threads, against the points as they are now. An edit of the group is read with it or waits
// for its tree; every query other than the pick waits for the tree.
class PickTree {
public:
    static PickTree& Get();
    ~PickTree();

    struct Hit {
        uint32_t polygon = 0xFFFFFFFFu; // store index; none when not found
        Vec3 point;
        double t = 0;
    };
    // Nearest drawn polygon hit by the ray through pixel (x, y) of the view, beyond its near plane.
    Hit Pick(World& world, const ViewTransform& view, int32_t x, int32_t y, int32_t groupToRender);
    // A triangle of a tree: its polygon (store index) and the corners among the polygon's points.
    struct Tri {
        uint32_t polygon;
        uint16_t corner[3]; // offsets among the polygon's points, which never exceed 16 bits
    };
    // The stacks of one walk through the trees: one per thread that asks at the same time.
    struct Scratch {
        std::vector<uint32_t> stack, topStack;
    };
    // True when any shown polygon other than `skip` (store index) meets the ray o + t d for t in
    // (tMin, tMax), from either side: the shadow test of light maps. Shown means enabled in
    // enabled groups, whatever the view and the group to render. The trees must be up to date
    // (Update) and unchanged while threads ask, each with its own scratch. With `last`, the
    // triangle that blocked an earlier ray is tried first and the one that blocks this ray kept
    // there (polygon kNone: none yet): rays towards one light from points side by side are mostly
    // blocked by the same triangle. `last` must come from these trees as they stand, shown.
    bool Blocked(const World& world, const Vec3& o, const Vec3& d, double tMin, double tMax, uint32_t skip,
                 Scratch& scratch, Tri* last = nullptr) const;
    // The shown polygons (enabled, in enabled groups, whatever the view) that the segment
    // o + t d meets for t in (tMin, tMax], each once with its nearest t, nearest first; only the
    // nearest when `nearestOnly`. `group` chooses the groups (store index) to look in, `polygon`
    // the polygons met (store index, t) that count. Brings the trees up to date first.
    struct Crossing {
        uint32_t polygon;
        double t;
    };
    void Cross(World& world, const Vec3& o, const Vec3& d, double tMin, double tMax, bool nearestOnly,
               const std::function<bool(uint32_t)>& group, const std::function<bool(uint32_t)>& polygon,
               std::vector<Crossing>& out);
    // Brings the trees up to date with the world's edits; the queries do it first.
    void Update(World& world);
    // The nearest shown polygon (as Blocked shows them) that the ray o + t d meets for t in
    // (tMin, tMax), from either side; brings the trees up to date first.
    Hit Nearest(World& world, const Vec3& o, const Vec3& d, double tMin, double tMax);

private:
    // Depth-first layout: an inner node's left child follows it and `link` names its right
    // child; a leaf (count > 0) holds the triangles from `link` on.
    struct Node {
        float lo[3], hi[3];
        uint32_t link;
        uint32_t count;
    };
    // A tree's triangle in 4 bytes: a polygon of three points is its own triangle (its store
    // index), a bigger polygon's triangles are kept whole in the tree's `cut` list and named by
    // their place there with kCut set. Store indices take 28 bits, so the top bit is free.
    static constexpr uint32_t kCut = 0x80000000u;
    struct GroupTree {
        ScratchVector<Node> nodes;
        ScratchVector<uint32_t> tris;
        ScratchVector<Tri> cut;
        // Subtrees (first node, node count) refitted side by side, then the nodes above them
        // (the crown), deepest first.
        std::vector<std::pair<uint32_t, uint32_t>> parts;
        std::vector<uint32_t> crown;
        uint32_t topLeaf = 0xFFFFFFFFu; // its leaf in the tree over the groups
    };
    // The tree over the groups' boxes: a leaf (count 1) names a group in `link`.
    struct TopNode {
        float lo[3], hi[3];
        uint32_t link;
        uint32_t count;
        uint32_t parent;
    };
    // A big group whose tree is made apart. Reserved: its triangles counted and room for them
    // taken, its pages being faulted in by a thread of its own. Then read (its triangles and
    // their boxes, in the order of the polygon pool) and handed to a thread of its own that
    // shapes the tree and finds its boxes from what was read, without touching the world.
    struct Pending {
        uint32_t group = 0;
        bool reserved = true;
        bool edited = false;             // touched by an edit while reserved: counted again when read
        bool rayTested = false;          // this pick's ray was tested as the group was read
        size_t poolSize = 0;             // the polygon pool's size when counted
        std::vector<uint32_t> sliceTris; // per slice of the pool: its triangles, then where they go
        std::vector<uint32_t> sliceCut;  // the same for the triangles of polygons of four points or more
        ScratchVector<uint32_t> tris;
        ScratchVector<Tri> cut;
        ScratchVector<float> boxes; // per triangle: lo x, y, z, hi x, y, z
        std::thread prefault;
        std::atomic<bool> prefaulted{false};
        uint32_t partSize = 0;
        GroupTree tree;
        std::atomic<bool> done{false};
        std::thread worker;
    };
    void Rebuild(const World& world, uint32_t group, bool parallel);
    // Orders the triangles (with their centroids) along the Morton curve and shapes the tree's
    // nodes over them into `t` (boxes unset); `order` takes each place's index into `tris`.
    static void Shape(GroupTree& t, const ScratchVector<uint32_t>& tris, ScratchVector<float>& centre,
                      uint32_t partSize, bool parallel, ScratchVector<uint32_t>& order);
    static void ShapeApart(Pending& p);
    // The triangle a reference of t's names.
    static Tri TriOf(const GroupTree& t, uint32_t ref) {
        return (ref & kCut) != 0 ? t.cut[ref & ~kCut] : Tri{ref, {0, 1, 2}};
    }
    struct Ray;
    // One pass over the polygon pool on the engine's threads for the pending groups of `list`:
    // counting their triangles per slice, writing them where the counts say, or neither; the
    // ray, when given, is tested against their triangles on the way.
    enum class Pass : uint8_t { Count, Write, Scan };
    static size_t Slices(size_t polygons);
    void PoolPass(const World& world, const std::vector<Pending*>& list, Pass pass, const Ray* ray);
    // New pending builds for the groups, counted (the ray tested meanwhile) and reserved.
    void Reserve(const World& world, const std::vector<uint32_t>& groups, const Ray* ray);
    // Reads reserved groups and starts shaping their trees.
    void Snapshot(const World& world, const std::vector<Pending*>& list, const Ray* ray);
    // Tests the ray against the pending groups it was not tested against yet.
    void Scan(const World& world, const Ray& ray);
    // Moves the pending builds on (see Pending) and takes the trees that are done: at once for
    // a pick (`ray`) unless an edit touched the group, waiting for every other query. Returns
    // whether it took any.
    bool Adopt(World& world, const Ray* ray);
    // Update for a pick (`ray` given: big groups' trees are made apart, the ray tested as their
    // triangles are read) or for every other query (waits for the trees being made).
    void UpdateFor(World& world, const Ray* ray);
    bool Retriangulate(const World& world, uint32_t group, const uint32_t* edited, size_t count);
    void Refit(const World& world, GroupTree& tree, bool parallel) const;
    static void RefitRange(const World& world, GroupTree& tree, uint32_t first, uint32_t count);
    static void RefitNode(const World& world, GroupTree& tree, uint32_t node);
    void BuildTop();
    void RefitTop(const std::vector<uint32_t>& groups);
    bool Drawn(const World& world, uint32_t polygon, const ViewTransform& view) const;
    static bool GroupShown(const World& world, uint32_t group, uint32_t under);
    // Visits the triangles whose boxes the ray meets within [tMin, tMax] (tMax may shrink on the
    // way), nearer boxes first, in the groups that `accept`; stops when `visit` returns true.
    template <class Accept, class Visit>
    bool Walk(const Vec3& o, const Vec3& d, double tMin, const double& tMax, Scratch& scratch,
              Accept&& accept, Visit&& visit) const;

    std::vector<GroupTree> trees_; // by group store index
    std::vector<TopNode> top_;
    uint64_t topRefits_ = 0;
    std::vector<uint8_t> work_; // by group: what Update does to it
    Scratch scratch_;           // the picks'
    std::vector<std::unique_ptr<Pending>> pending_;
};

} // namespace kestrom
