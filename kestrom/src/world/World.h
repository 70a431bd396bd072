#pragma once

#include "base/PageAllocator.h"
#include "world/HandleTable.h"
#include "world/PointBrightness.h"
#include "world/PolygonValues.h"
#include "world/WorldEntities.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kestrom {

struct MaterialHash {
    size_t operator()(const Material& m) const;
};

// The caches built from the geometry. Each follows the world's edits through its own slot
// instead of starting over after every edit.
enum class EditSlot : uint8_t { Pick = 0, Normals = 1, Fronts = 2 };
constexpr int kEditSlots = 3;

// What changed since a cache last took its edits: groups whose own polygons were added, removed
// or transformed (their Group::edits bits say which), and polygons whose points changed. A list
// may name an item twice, or an item whose bits were since cleared by its deletion.
struct GeometryEdits {
    bool all = true; // start over: the world was reset, loaded, or the lists outgrew it
    std::vector<uint32_t> groups;
    std::vector<uint32_t> polygons;
};

// The engine's one world: every group, polygon, point, camera, light, track and background,
// reached by handle through one table.
//
// Groups form a tree under a hidden root (index 0, handle 0), so "group 0" is the whole world
// and a top group is a child of the root. A group's polygons hang in an intrusive list; every
// walk of a group visits its own polygons, then its sub-groups' in pre-order. Each group caches
// its extent along its own axes; edits invalidate the cache of the group and its fathers, moves
// and rotations shift it exactly instead.
class World {
public:
    static World& Get() {
        static World w;
        return w;
    }

    // Empties the world. `keepPools` keeps the big pools' memory for a world about to be loaded
    // into them, which then calls TrimPools.
    void Reset(bool keepPools = false);
    void TrimPools();
    bool HoldsObjects() const;

    // --- look-ups: the store index of a live handle of that kind, kNone otherwise ---
    uint32_t GroupIndex(int32_t handle) const; // 0 gives the root
    uint32_t PolygonIndex(int32_t handle) const;
    uint32_t PointIndex(int32_t handle) const; // index in the point pool
    Group* FindGroup(int32_t handle);          // real groups only, never the root
    Polygon* FindPolygon(int32_t handle);
    Point* FindPoint(int32_t handle);
    Kind KindOf(int32_t handle) const { return handles_.KindOf(static_cast<uint32_t>(handle)); }

    // --- groups ---
    uint32_t CreateGroup(const char* name);
    uint32_t FirstGroup() const { return allFirst_; }
    bool SetFather(uint32_t group, uint32_t father); // refuses to make a loop
    bool IsInside(uint32_t group, uint32_t ancestor) const;
    uint32_t PreorderNext(uint32_t group, uint32_t within) const;
    uint32_t FirstPolygonFrom(uint32_t group, uint32_t within) const;
    // The polygon after `polygon` in the walk of `within`, which must still hold it: for walks
    // that change no membership on the way.
    uint32_t StepPolygon(uint32_t polygon, uint32_t within) const {
        const Polygon& p = polygons[polygon];
        return p.next != kNone ? p.next : StepToNextGroup(p.group, within);
    }
    // The same for a caller that may have edited the world between steps: kNone when `polygon`
    // is no longer inside `within`.
    uint32_t NextPolygon(uint32_t polygon, uint32_t within) const;
    // The walks of the C API, by handle. A walk that edits nothing between its steps costs one
    // list step each: the last answer is remembered, so its handle needs no look-up and its
    // group no test of being inside `within`. Any membership edit drops the memory.
    uint32_t WalkFirst(uint32_t within) const;
    uint32_t WalkNext(uint32_t polygonHandle, uint32_t within) const;
    uint32_t FirstIncluded(uint32_t group) const;
    uint32_t NextIncluded(uint32_t group, uint32_t current) const;
    void DeleteGroupTree(uint32_t group);
    uint32_t DuplicateTree(uint32_t group, uint32_t father);
    uint32_t TriangulatedCopy(uint32_t group);

    // --- geometry of a group and its sub-groups ---
    void EnsureBox(uint32_t group);
    Vec3 Location(uint32_t group);
    void Move(uint32_t group, const Vec3& step);
    void Rotate(uint32_t group, const Mat3& r, const Vec3& pivot);
    void Scale(uint32_t group, bool ownAxes, const Vec3& factors);
    void MatchAxes(uint32_t group, const Vec3 target[3]);
    // The group's own axes become axes, nothing moved; its box is measured along them again.
    void SetAxes(uint32_t group, const Vec3 axes[3]);
    void InvalidateBox(uint32_t group);
    template <class F> void ForEachSubtreeGroup(uint32_t group, F&& f) {
        for (uint32_t g = group; g != kNone; g = PreorderNext(g, group))
            f(g);
    }

    // --- polygons and points ---
    uint32_t CreatePolygon();
    void SetPolygonGroup(uint32_t polygon, uint32_t group); // kNone: out of every group
    // Puts the polygon into the group of `before` (which has one), just ahead of it.
    void InsertPolygonBefore(uint32_t polygon, uint32_t before);
    uint32_t AddPoint(uint32_t polygon, const double record[6]);
    void DeletePolygon(uint32_t polygon);
    uint32_t DuplicatePolygon(uint32_t polygon, uint32_t group);
    void FlipPolygon(uint32_t polygon);
    void PointsChanged(uint32_t polygon); // invalidates the boxes that hold the polygon
    const Material& MaterialOf(const Polygon& p) const { return materials_[p.material]; }
    const Material& MaterialOf(uint32_t material) const { return materials_[material]; }
    size_t MaterialCount() const { return materials_.size(); }
    void SetMaterial(Polygon& p, const Material& m);
    Vec3 PointPos(uint32_t poolIndex) const { return Load3(points[poolIndex].xyz); }
    // The handle of the k-th point of the polygon. No handle is stored for the points of most
    // polygons: a loaded polygon's, or one made and then given its points, carry the handles
    // given out right after the polygon's own, in order (reversed once flipped).
    uint32_t PointHandle(const Polygon& p, uint32_t k) const {
        if (!(p.flags & Polygon::kHandleBits)) [[likely]]
            return p.handle + 1 + k;
        return (p.flags & Polygon::kOwnHandles) ? ownPointHandles_.at(p.handle)[k] : p.handle + p.count - k;
    }
    // The same for a point by its pool index.
    uint32_t PointHandleAt(const Polygon& p, uint32_t poolIndex) const {
        return PointHandle(p, poolIndex - p.firstPoint);
    }
    // Stored vertex normals (0, 0, 0 for none). They sit in a pool beside `points` that stays
    // empty until some point is given a normal other than all-zero bits: most worlds have none.
    Normal3 NormalOf(uint32_t poolIndex) const { return normals_.empty() ? Normal3{} : normals_[poolIndex]; }
    void SetNormal(uint32_t poolIndex, const Normal3& n);
    // Appends a point to the pool with its normal; the caller keeps its polygon's points together.
    void PushPoint(const Point& pt, const Normal3& n);
    // A polygon made in bulk by AppendPolygons.
    struct NewPolygon {
        uint32_t group;    // store index of a real group (not the root)
        uint32_t material; // an interned material
        uint16_t count;
        uint8_t flags; // Polygon::kDisabled, Polygon::kRotated
    };
    // The new polygon of that number; called on all threads, more than once for some.
    using PolygonSource = std::function<NewPolygon(size_t)>;
    // Writes the points of ordinals [first, first + count) into `out` (their handles follow
    // their polygon's), and their normals into `normals` unless it is null; true when some normal
    // is not all zero bits. Called on all threads at once for different ranges.
    using PointSource = std::function<bool(size_t first, size_t count, Point* out, Normal3* normals)>;
    // Appends `count` polygons of a loaded world at the end of the store with `pointCount` points
    // in all (each polygon's follow the previous polygon's), linked at the ends of their groups
    // in this order, on all threads. The result is what CreatePolygon, PushPoint and
    // SetPolygonGroup one by one would leave, handles included (a polygon's, then its points'),
    // without their per-item bookkeeping or any buffer as big as the world. Returns the store
    // index of the first new polygon; the others follow it.
    uint32_t AppendPolygons(size_t count, const PolygonSource& polygon, size_t pointCount,
                            const PointSource& source);
    // Newell normal (towards the side from which the points run counter-clockwise), unnormalised.
    Vec3 NewellNormal(const Polygon& p) const { return NewellNormal(p.firstPoint, p.count); }
    // The same for the `count` points from pool index `first`. Inline: it runs for every polygon
    // of a world found afresh, as its points are read for other uses too.
    Vec3 NewellNormal(uint32_t first, uint32_t count) const {
        Vec3 n;
        // The next corner without a division.
        for (uint32_t i = 0; i < count; ++i) {
            const Vec3 a = PointPos(first + i);
            const Vec3 b = PointPos(first + (i + 1 == count ? 0 : i + 1));
            n.x += (a.y - b.y) * (a.z + b.z);
            n.y += (a.z - b.z) * (a.x + b.x);
            n.z += (a.x - b.x) * (a.y + b.y);
        }
        return n;
    }
    Vec3 Centre(const Polygon& p) const;
    // One point of a polygon's new run: `handle` 0 makes a new point, which takes the colour,
    // brightness and second coordinates of the point `extrasFrom` (0: none).
    struct PointEdit {
        Point pt{};
        uint32_t handle = 0;
        Normal3 normal{};
        uint32_t extrasFrom = 0;
    };
    // Gives the polygon the points of `run` in that order (at most 65535): kept handles must be
    // the polygon's own, and its points missing from the run are deleted.
    bool SetPolygonPoints(uint32_t polygon, std::vector<PointEdit> run);
    // The run of the polygon's points as they are.
    std::vector<PointEdit> PointsOf(uint32_t polygon) const;

    // --- names and rare attributes kept beside the dense stores ---
    std::unordered_map<uint32_t, std::string> polygonNames;
    std::unordered_map<uint32_t, std::array<uint8_t, 3>> pointRgb;
    PointBrightness pointBrightness;
    // Second bitmap coordinates of the points that were given their own (a point without reads
    // its bitmap coordinates).
    std::unordered_map<uint32_t, std::array<float, 2>> pointUv2;
    // Polygons whose stored values differ from the defaults, by polygon handle.
    std::unordered_map<uint32_t, PolygonValues> polygonValues;
    // The colour, brightness and second coordinates of point `from` given to point `to`, and
    // taken from a point that goes (by handle).
    void CopyPointExtras(uint32_t from, uint32_t to);
    void ErasePointExtras(uint32_t handle);

    // --- the other kinds: small stores walked in creation order ---
    std::vector<Group> groups;
    // Sizing these leaves the new items unset (ScratchVector): a load writes every one of
    // millions, on all threads, and a first clearing on one thread would cost as much again.
    ScratchVector<Polygon> polygons;
    ScratchVector<Point> points;
    std::vector<Camera> cameras;
    std::vector<Light> lights;
    std::vector<Track> tracks;
    std::vector<Background> backgrounds;
    uint32_t currentCamera = 0;
    // Counts geometry edits (points, membership, flips, resets) so caches built from the
    // geometry know when they are stale; the big caches follow GeometryEdits instead.
    uint64_t editVersion = 0;
    // Counts changes of an existing point's brightness, so a cache of brightness by point
    // handle knows when it is stale (new points bring new handles).
    uint64_t brightnessVersion = 0;
    uint32_t usedBackground = 0;
    uint8_t fogRgb[3] = {0, 0, 0};
    double fogIntensity = 0;

    // --- edits seen by the geometry caches ---
    const GeometryEdits& EditsFor(EditSlot slot) const { return edits_[static_cast<int>(slot)]; }
    uint8_t GroupEdits(uint32_t group, EditSlot slot) const {
        return groups[group].edits[static_cast<int>(slot)];
    }
    bool PolygonEdited(uint32_t polygon, EditSlot slot) const {
        return (polygons[polygon].edited >> static_cast<int>(slot)) & 1;
    }
    // The cache has brought itself up to date: its lists and bits are cleared.
    void TakeEdits(EditSlot slot);
    // Counts moves of points inside the pool (compaction), which end caches kept by pool index.
    uint64_t PoolVersion() const { return poolVersion_; }
    // Counts changes of what is drawn and how: membership, fathers, enabled flags, materials,
    // resets.
    uint64_t ShowVersion() const { return showVersion_; }
    void SetGroupDisabled(Group& g, bool disabled);
    void SetPolygonDisabled(Polygon& p, bool disabled);

    HandleTable& Handles() { return handles_; }
    template <class T> uint32_t AddEntity(std::vector<T>& store, Kind kind);
    template <class T> T* FindEntity(std::vector<T>& store, Kind kind, int32_t handle);
    template <class T> static int32_t NextEntity(const std::vector<T>& store, size_t from);

    size_t MemoryBytes() const;

private:
    friend class SpareWorld; // sets a second world aside for a file conversion
    World();
    void Link(uint32_t child, uint32_t father);
    void Unlink(uint32_t child);
    void AddPolyCount(uint32_t group, int64_t delta);
    void LinkPolygon(uint32_t polygon, uint32_t group);
    void UnlinkPolygon(uint32_t polygon);
    void CompactPoints();
    uint32_t StepToNextGroup(uint32_t group, uint32_t within) const;
    uint32_t RememberWalk(uint32_t polygon, uint32_t within) const;
    void NoteGroupEdit(uint32_t group, uint8_t how);
    void NotePolygonEdit(uint32_t polygon);
    void RestartEdits();
    // Gives the polygon's `p.count` points these handles, keeping them as compactly as they allow.
    void SetPointHandles(Polygon& p, const uint32_t* handles);
    // Adds the handle of a point appended to the polygon, whose count is not yet raised.
    void AppendPointHandle(Polygon& p, uint32_t handle);

    HandleTable handles_;
    // The points' handles of the polygons that carry other handles than the rule's (kOwnHandles),
    // by polygon handle.
    std::unordered_map<uint32_t, std::vector<uint32_t>> ownPointHandles_;
    PoolVector<Normal3> normals_; // empty, or one per point of `points`
    std::vector<uint32_t> freeGroups_, freePolygons_;
    std::vector<Material> materials_;
    // The materials by value: open slots holding indices into materials_ (kNone for empty), at
    // most half of them used. A world may hold tens of thousands of materials; a slot is 4 bytes
    // where a map's node would copy the material again.
    std::vector<uint32_t> materialSlots_;
    void IndexMaterial(uint32_t material);
    size_t deadPoints_ = 0;
    uint32_t allFirst_ = kNone, allLast_ = kNone;
    // Lets an included-groups walk go on after its current group was moved out of the group.
    mutable uint32_t walkGroup_ = kNone, walkCurrent_ = kNone, walkResume_ = kNone;
    // Counts changes of group and polygon membership, which end what a polygon walk remembers.
    uint64_t membershipVersion_ = 0;
    mutable uint64_t polyWalkVersion_ = 0;
    mutable uint32_t polyWalkWithin_ = kNone, polyWalkHandle_ = 0, polyWalkIndex_ = kNone;
    GeometryEdits edits_[kEditSlots];
    uint64_t poolVersion_ = 0, showVersion_ = 0;
};

template <class T> uint32_t World::AddEntity(std::vector<T>& store, Kind kind) {
    store.emplace_back();
    T& e = store.back();
    e.alive = true;
    e.handle = handles_.Add(kind, static_cast<uint32_t>(store.size() - 1));
    return static_cast<uint32_t>(store.size() - 1);
}

template <class T> T* World::FindEntity(std::vector<T>& store, Kind kind, int32_t handle) {
    const uint32_t i = handles_.Find(static_cast<uint32_t>(handle), kind);
    return i == kNone ? nullptr : &store[i];
}

template <class T> int32_t World::NextEntity(const std::vector<T>& store, size_t from) {
    for (size_t i = from; i < store.size(); ++i)
        if (store[i].alive)
            return static_cast<int32_t>(store[i].handle);
    return 0;
}

} // namespace kestrom
