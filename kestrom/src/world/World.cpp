#include "world/World.h"

#include "geometry/EarClipper.h"
#include "world/AnimationStore.h"
#include "world/BitmapStore.h"
#include "world/EngineSettings.h"
#include "world/PatchStore.h"
#include "world/PictureStore.h"

#include <algorithm>
#include <cstring>

namespace kestrom {

namespace {

// The two fields that chain an item into an intrusive list.
struct ListLinks {
    uint32_t& prev;
    uint32_t& next;
};

// Appends `item` to the end of the list held by `first` and `last`; `links(i)` names item i's fields.
template <class Links> void AppendToList(uint32_t item, uint32_t& first, uint32_t& last, Links&& links) {
    ListLinks l = links(item);
    l.prev = last;
    l.next = kNone;
    if (last != kNone)
        links(last).next = item;
    else
        first = item;
    last = item;
}

// Puts `item` into the list just ahead of `before`, which is in it.
template <class Links> void InsertIntoList(uint32_t item, uint32_t before, uint32_t& first, Links&& links) {
    ListLinks l = links(item);
    ListLinks b = links(before);
    l.prev = b.prev;
    l.next = before;
    if (b.prev != kNone)
        links(b.prev).next = item;
    else
        first = item;
    b.prev = item;
}

template <class Links> void RemoveFromList(uint32_t item, uint32_t& first, uint32_t& last, Links&& links) {
    ListLinks l = links(item);
    if (l.prev != kNone)
        links(l.prev).next = l.next;
    else
        first = l.next;
    if (l.next != kNone)
        links(l.next).prev = l.prev;
    else
        last = l.prev;
}

bool IsZero(const Normal3& n) {
    // By bits: a stored -0 must come back from a save as -0.
    return std::memcmp(n.data(), Normal3{}.data(), sizeof(Normal3)) == 0;
}

} // namespace

size_t MaterialHash::operator()(const Material& m) const {
    size_t h = m.fill * 2654435761u ^ (m.secondBitmap << 7) ^ m.fillType;
    h = h * 31 + (m.rgb[0] | (m.rgb[1] << 8) | (m.rgb[2] << 16));
    h = h * 31 + std::hash<double>()(m.lightDiminution);
    h = h * 31 + static_cast<size_t>(m.brightness) + (static_cast<size_t>(m.translucent) << 20);
    h = h * 31 + static_cast<size_t>(m.ambient) + (static_cast<size_t>(m.diffuse) << 11) +
        (static_cast<size_t>(m.specular) << 22);
    h = h * 31 +
        (m.hasLight | (m.light[0] << 8) | (m.light[1] << 16) | (static_cast<size_t>(m.light[2]) << 24));
    h ^= (static_cast<size_t>(m.orientation) << 3) ^ static_cast<size_t>(m.transparentIndex + 1) ^
         (static_cast<size_t>(m.specularShining) << 12);
    // Mixed so that the low bits, which pick a slot, depend on every field.
    h *= 0x9E3779B97F4A7C15u;
    return h ^ (h >> 29);
}

World::World() {
    Reset();
}

void World::Reset(bool keepPools) {
    handles_.Clear(keepPools);
    groups.assign(1, Group{});
    groups[0].alive = true; // the world root
    polygons.clear();
    points.clear();
    normals_.clear();
    if (!keepPools) {
        points.shrink_to_fit();
        polygons.shrink_to_fit();
        normals_.shrink_to_fit();
    }
    cameras.clear();
    lights.clear();
    tracks.clear();
    backgrounds.clear();
    polygonNames.clear();
    polygonValues.clear();
    pointRgb.clear();
    pointBrightness.Clear();
    pointUv2.clear();
    ownPointHandles_.clear();
    freeGroups_.clear();
    freePolygons_.clear();
    materials_.assign(1, Material{});
    materialSlots_.assign(16, kNone);
    IndexMaterial(0);
    deadPoints_ = 0;
    allFirst_ = allLast_ = kNone;
    walkGroup_ = walkCurrent_ = walkResume_ = kNone;
    ++membershipVersion_;
    currentCamera = usedBackground = 0;
    ++editVersion;
    ++poolVersion_;
    ++showVersion_;
    RestartEdits();
    std::memset(fogRgb, 0, sizeof fogRgb);
    fogIntensity = 0;
    // Bitmaps and animations take their handles from the table just cleared.
    BitmapStore::Get().Clear();
    AnimationStore::Get().Clear();
    PatchStore::Get().Clear();
    PictureStore::Get().Clear();
}

void World::TrimPools() {
    // Memory far beyond what the world uses goes back to the system.
    auto trim = [](auto& pool) {
        if (pool.capacity() > 2 * pool.size() + 4096)
            pool.shrink_to_fit();
    };
    trim(points);
    trim(polygons);
    trim(normals_);
    handles_.Trim();
}

bool World::HoldsObjects() const {
    auto any = [](const auto& v) {
        return std::any_of(v.begin(), v.end(), [](const auto& e) { return e.alive; });
    };
    return allFirst_ != kNone || polygons.size() > freePolygons_.size() || any(cameras) || any(lights) ||
           any(tracks) || any(backgrounds) || BitmapStore::Get().First() != 0 ||
           AnimationStore::Get().First() != 0;
}

uint32_t World::GroupIndex(int32_t handle) const {
    if (handle == 0)
        return 0;
    return handles_.Find(static_cast<uint32_t>(handle), Kind::Group);
}

uint32_t World::PolygonIndex(int32_t handle) const {
    return handles_.Find(static_cast<uint32_t>(handle), Kind::Polygon);
}

uint32_t World::PointIndex(int32_t handle) const {
    const uint32_t poly = handles_.Find(static_cast<uint32_t>(handle), Kind::Point);
    if (poly == kNone)
        return kNone;
    const Polygon& p = polygons[poly];
    const auto h = static_cast<uint32_t>(handle);
    uint32_t k = kNone;
    if (!(p.flags & Polygon::kHandleBits)) {
        k = h - p.handle - 1;
    } else if (!(p.flags & Polygon::kOwnHandles)) {
        k = p.handle + p.count - h;
    } else {
        const std::vector<uint32_t>& own = ownPointHandles_.at(p.handle);
        k = static_cast<uint32_t>(std::find(own.begin(), own.end(), h) - own.begin());
    }
    return k < p.count ? p.firstPoint + k : kNone;
}

void World::SetPointHandles(Polygon& p, const uint32_t* handles) {
    bool follow = true, reversed = true;
    for (uint32_t k = 0; k < p.count; ++k) {
        follow = follow && handles[k] == p.handle + 1 + k;
        reversed = reversed && handles[k] == p.handle + p.count - k;
    }
    p.flags &= static_cast<uint8_t>(~Polygon::kHandleBits);
    if (follow || reversed) {
        ownPointHandles_.erase(p.handle);
        if (!follow)
            p.flags |= Polygon::kReversedHandles;
        return;
    }
    p.flags |= Polygon::kOwnHandles;
    ownPointHandles_[p.handle].assign(handles, handles + p.count);
}

void World::AppendPointHandle(Polygon& p, uint32_t handle) {
    if (!(p.flags & Polygon::kHandleBits) && handle == p.handle + 1 + p.count)
        return;
    if (p.flags & Polygon::kOwnHandles) {
        ownPointHandles_.at(p.handle).push_back(handle);
        return;
    }
    std::vector<uint32_t> own(p.count + 1u);
    for (uint32_t k = 0; k < p.count; ++k)
        own[k] = PointHandle(p, k);
    own[p.count] = handle;
    p.flags = static_cast<uint8_t>((p.flags & ~Polygon::kHandleBits) | Polygon::kOwnHandles);
    ownPointHandles_[p.handle] = std::move(own);
}

Group* World::FindGroup(int32_t handle) {
    const uint32_t i = handle == 0 ? kNone : GroupIndex(handle);
    return i == kNone ? nullptr : &groups[i];
}

Polygon* World::FindPolygon(int32_t handle) {
    const uint32_t i = PolygonIndex(handle);
    return i == kNone ? nullptr : &polygons[i];
}

Point* World::FindPoint(int32_t handle) {
    const uint32_t i = PointIndex(handle);
    return i == kNone ? nullptr : &points[i];
}

// ---------------------------------------------------------------- groups

uint32_t World::CreateGroup(const char* name) {
    uint32_t i;
    if (!freeGroups_.empty()) {
        i = freeGroups_.back();
        freeGroups_.pop_back();
        groups[i] = Group{};
    } else {
        i = static_cast<uint32_t>(groups.size());
        groups.emplace_back();
    }
    Group& g = groups[i];
    g.alive = true;
    g.name = name ? name : "";
    g.handle = handles_.Add(Kind::Group, i);
    g.allPrev = allLast_;
    if (allLast_ != kNone)
        groups[allLast_].allNext = i;
    else
        allFirst_ = i;
    allLast_ = i;
    Link(i, 0);
    return i;
}

void World::AddPolyCount(uint32_t g, int64_t delta) {
    for (; g != kNone; g = groups[g].father)
        groups[g].subtreePolys = static_cast<uint64_t>(static_cast<int64_t>(groups[g].subtreePolys) + delta);
}

void World::Link(uint32_t child, uint32_t father) {
    Group& c = groups[child];
    Group& f = groups[father];
    c.father = father;
    AppendToList(child, f.firstChild, f.lastChild, [this](uint32_t g) {
        return ListLinks{groups[g].prevSibling, groups[g].nextSibling};
    });
    ++membershipVersion_;
    ++showVersion_;
    AddPolyCount(father, static_cast<int64_t>(c.subtreePolys));
    InvalidateBox(father);
}

void World::Unlink(uint32_t child) {
    Group& c = groups[child];
    const uint32_t father = c.father;
    if (father == kNone)
        return;
    Group& f = groups[father];
    RemoveFromList(child, f.firstChild, f.lastChild, [this](uint32_t g) {
        return ListLinks{groups[g].prevSibling, groups[g].nextSibling};
    });
    ++membershipVersion_;
    ++showVersion_;
    AddPolyCount(father, -static_cast<int64_t>(c.subtreePolys));
    InvalidateBox(father);
    c.father = c.prevSibling = c.nextSibling = kNone;
}

bool World::IsInside(uint32_t group, uint32_t ancestor) const {
    for (uint32_t g = group; g != kNone; g = groups[g].father)
        if (g == ancestor)
            return true;
    return false;
}

bool World::SetFather(uint32_t group, uint32_t father) {
    if (group == 0 || IsInside(father, group))
        return false;
    if (groups[group].father == father)
        return true;
    if (walkCurrent_ == group && walkGroup_ != kNone) {
        // Remember where an included-groups walk would have gone next from here.
        uint32_t g = group;
        walkResume_ = kNone;
        while (g != walkGroup_ && g != kNone) {
            if (groups[g].nextSibling != kNone) {
                walkResume_ = groups[g].nextSibling;
                break;
            }
            g = groups[g].father;
        }
    }
    Unlink(group);
    Link(group, father);
    return true;
}

uint32_t World::PreorderNext(uint32_t g, uint32_t within) const {
    if (groups[g].firstChild != kNone)
        return groups[g].firstChild;
    while (g != within && g != kNone) {
        if (groups[g].nextSibling != kNone)
            return groups[g].nextSibling;
        g = groups[g].father;
    }
    return kNone;
}

uint32_t World::FirstPolygonFrom(uint32_t g, uint32_t within) const {
    for (; g != kNone; g = PreorderNext(g, within))
        if (groups[g].firstPoly != kNone)
            return groups[g].firstPoly;
    return kNone;
}

uint32_t World::StepToNextGroup(uint32_t group, uint32_t within) const {
    const uint32_t g = PreorderNext(group, within);
    return g == kNone ? kNone : FirstPolygonFrom(g, within);
}

uint32_t World::NextPolygon(uint32_t polygon, uint32_t within) const {
    const Polygon& p = polygons[polygon];
    // Every live group hangs under the root, and a polygon in `within` itself needs no climb.
    if (p.group == kNone || (p.group != within && within != 0 && !IsInside(p.group, within)))
        return kNone;
    return StepPolygon(polygon, within);
}

uint32_t World::RememberWalk(uint32_t polygon, uint32_t within) const {
    polyWalkVersion_ = membershipVersion_;
    polyWalkWithin_ = within;
    polyWalkIndex_ = polygon;
    polyWalkHandle_ = polygon == kNone ? 0 : polygons[polygon].handle;
    return polygon;
}

uint32_t World::WalkFirst(uint32_t within) const {
    return RememberWalk(FirstPolygonFrom(within, within), within);
}

uint32_t World::WalkNext(uint32_t polygonHandle, uint32_t within) const {
    // Unchanged membership since the last answer: that polygon still lives under the same
    // index (deleting it counts as a membership change) and is still inside `within`.
    if (polygonHandle != 0 && polygonHandle == polyWalkHandle_ && within == polyWalkWithin_ &&
        polyWalkVersion_ == membershipVersion_)
        return RememberWalk(StepPolygon(polyWalkIndex_, within), within);
    const uint32_t p = PolygonIndex(static_cast<int32_t>(polygonHandle));
    return p == kNone ? kNone : RememberWalk(NextPolygon(p, within), within);
}

uint32_t World::FirstIncluded(uint32_t group) const {
    const uint32_t c = groups[group].firstChild;
    walkGroup_ = group;
    walkCurrent_ = c;
    walkResume_ = kNone;
    return c;
}

uint32_t World::NextIncluded(uint32_t group, uint32_t current) const {
    uint32_t next;
    if (current != group && IsInside(current, group))
        next = PreorderNext(current, group);
    else if (walkGroup_ == group && walkCurrent_ == current)
        next = walkResume_ != kNone && IsInside(walkResume_, group) ? walkResume_ : kNone;
    else
        next = kNone;
    walkGroup_ = group;
    walkCurrent_ = next;
    walkResume_ = kNone;
    return next;
}

void World::DeleteGroupTree(uint32_t group) {
    std::vector<uint32_t> doomed;
    ForEachSubtreeGroup(group, [&](uint32_t g) { doomed.push_back(g); });
    Unlink(group);
    for (uint32_t g : doomed) {
        Group& gr = groups[g];
        while (gr.firstPoly != kNone)
            DeletePolygon(gr.firstPoly);
        if (gr.allPrev != kNone)
            groups[gr.allPrev].allNext = gr.allNext;
        else
            allFirst_ = gr.allNext;
        if (gr.allNext != kNone)
            groups[gr.allNext].allPrev = gr.allPrev;
        else
            allLast_ = gr.allPrev;
        handles_.Remove(gr.handle);
        gr = Group{};
        freeGroups_.push_back(g);
    }
}

uint32_t World::DuplicateTree(uint32_t group, uint32_t father) {
    const std::string name = groups[group].name;
    const uint32_t copy = CreateGroup(name.c_str());
    {
        Group& c = groups[copy];
        const Group& s = groups[group];
        SetGroupDisabled(c, s.disabled);
        c.isStatic = s.isStatic;
        std::copy(std::begin(s.axes), std::end(s.axes), c.axes);
        c.rotateReference = s.rotateReference;
        c.anchor = s.anchor;
        c.motion = s.motion;
        c.falling = s.falling;
        c.loadAsDisabled = s.loadAsDisabled;
        c.controlNumber = s.controlNumber;
        c.physicsRotationSpace = s.physicsRotationSpace;
        c.physicsRotation = s.physicsRotation;
        c.fallHeight = s.fallHeight;
        c.fallThrough = s.fallThrough;
    }
    SetFather(copy, father);
    for (uint32_t p = groups[group].firstPoly; p != kNone; p = polygons[p].next)
        DuplicatePolygon(p, copy);
    for (uint32_t c = groups[group].firstChild; c != kNone; c = groups[c].nextSibling)
        if (c != copy)
            DuplicateTree(c, copy);
    return copy;
}

uint32_t World::TriangulatedCopy(uint32_t group) {
    const std::string name = groups[group].name;
    const uint32_t copy = CreateGroup(name.c_str());
    groups[copy].isStatic = groups[group].isStatic;
    groups[copy].rotateReference = groups[group].rotateReference;
    groups[copy].anchor = groups[group].anchor;
    SetFather(copy, groups[group].father);
    EarClipper clipper;
    std::vector<Vec3> outline;
    std::vector<uint32_t> tris;
    for (uint32_t g = group; g != kNone; g = PreorderNext(g, group)) {
        // Only what would be drawn is copied: parts disabled inside the group are left out.
        bool enabled = true;
        for (uint32_t f = g; f != groups[group].father && f != kNone; f = groups[f].father)
            enabled = enabled && !groups[f].disabled;
        if (!enabled || g == copy)
            continue;
        for (uint32_t p = groups[g].firstPoly; p != kNone; p = polygons[p].next) {
            if ((polygons[p].flags & Polygon::kDisabled) || polygons[p].count < 3)
                continue;
            const Polygon pol = polygons[p];
            outline.clear();
            for (uint32_t i = 0; i < pol.count; ++i)
                outline.push_back(PointPos(pol.firstPoint + i));
            clipper.Triangulate(outline, NewellNormal(pol), tris);
            for (size_t t = 0; t + 2 < tris.size(); t += 3) {
                const uint32_t np = CreatePolygon();
                polygons[np].material = pol.material;
                polygons[np].flags |= pol.flags & Polygon::kRotated;
                SetPolygonGroup(np, copy);
                for (int k = 0; k < 3; ++k) {
                    const uint32_t oldHandle = PointHandle(polygons[p], tris[t + k]);
                    const double rec[6] = {0, 0, 0, 0, 0, 0};
                    const uint32_t h = AddPoint(np, rec);
                    const uint32_t to = PointIndex(static_cast<int32_t>(h));
                    const uint32_t fromNow = polygons[p].firstPoint + tris[t + k];
                    points[to] = points[fromNow];
                    SetNormal(to, NormalOf(fromNow));
                    CopyPointExtras(oldHandle, h);
                }
                PointsChanged(np);
            }
        }
    }
    return copy;
}

// ---------------------------------------------------------------- geometry

void World::InvalidateBox(uint32_t g) {
    // Walks to the root every time: a father's box may be valid while a sub-group's never was.
    ++editVersion;
    for (; g != kNone; g = groups[g].father)
        groups[g].boxValid = false;
}

void World::EnsureBox(uint32_t group) {
    Group& gr = groups[group];
    if (gr.boxValid)
        return;
    const Vec3 a0 = gr.axes[0], a1 = gr.axes[1], a2 = gr.axes[2];
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    bool empty = true;
    for (uint32_t p = FirstPolygonFrom(group, group); p != kNone; p = StepPolygon(p, group)) {
        const Polygon& pol = polygons[p];
        for (uint32_t i = pol.firstPoint, e = pol.firstPoint + pol.count; i < e; ++i) {
            const Vec3 v = Load3(points[i].xyz);
            const double d[3] = {Dot(v, a0), Dot(v, a1), Dot(v, a2)};
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], d[k]);
                hi[k] = std::max(hi[k], d[k]);
            }
            empty = false;
        }
    }
    gr.boxEmpty = empty;
    for (int k = 0; k < 3; ++k) {
        gr.lo[k] = empty ? 0 : lo[k];
        gr.hi[k] = empty ? 0 : hi[k];
    }
    gr.boxValid = true;
}

Vec3 World::Location(uint32_t group) {
    EnsureBox(group);
    const Group& g = groups[group];
    if (g.boxEmpty)
        return g.anchor;
    return g.axes[0] * ((g.lo[0] + g.hi[0]) / 2) + g.axes[1] * ((g.lo[1] + g.hi[1]) / 2) +
           g.axes[2] * ((g.lo[2] + g.hi[2]) / 2);
}

void World::Move(uint32_t group, const Vec3& step) {
    ForEachSubtreeGroup(group, [&](uint32_t g) {
        Group& gr = groups[g];
        for (uint32_t p = gr.firstPoly; p != kNone; p = polygons[p].next) {
            const Polygon& pol = polygons[p];
            for (uint32_t i = pol.firstPoint, e = pol.firstPoint + pol.count; i < e; ++i) {
                points[i].xyz[0] += step.x;
                points[i].xyz[1] += step.y;
                points[i].xyz[2] += step.z;
            }
        }
        if (gr.firstPoly != kNone)
            NoteGroupEdit(g, Group::kPlaceEdited);
        gr.anchor = gr.anchor + step;
        gr.rotateReference = gr.rotateReference + step;
        if (gr.boxValid)
            for (int k = 0; k < 3; ++k) {
                const double d = Dot(step, gr.axes[k]);
                gr.lo[k] += d;
                gr.hi[k] += d;
            }
    });
    InvalidateBox(groups[group].father);
}

void World::Rotate(uint32_t group, const Mat3& r, const Vec3& pivot) {
    ForEachSubtreeGroup(group, [&](uint32_t g) {
        Group& gr = groups[g];
        for (uint32_t p = gr.firstPoly; p != kNone; p = polygons[p].next) {
            const Polygon& pol = polygons[p];
            for (uint32_t i = pol.firstPoint, e = pol.firstPoint + pol.count; i < e; ++i) {
                Point& pt = points[i];
                Store3(r.Apply(Load3(pt.xyz) - pivot) + pivot, pt.xyz);
            }
            if (!normals_.empty())
                for (uint32_t i = pol.firstPoint, e = pol.firstPoint + pol.count; i < e; ++i) {
                    Normal3& nf = normals_[i];
                    const Vec3 n = r.Apply({nf[0], nf[1], nf[2]});
                    nf = {static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z)};
                }
        }
        if (gr.firstPoly != kNone)
            NoteGroupEdit(g, Group::kPlaceEdited);
        gr.anchor = r.Apply(gr.anchor - pivot) + pivot;
        gr.rotateReference = r.Apply(gr.rotateReference - pivot) + pivot;
        for (int k = 0; k < 3; ++k) {
            const Vec3 turned = r.Apply(gr.axes[k]);
            if (gr.boxValid) {
                const double d = Dot(pivot, turned) - Dot(pivot, gr.axes[k]);
                gr.lo[k] += d;
                gr.hi[k] += d;
            }
            gr.axes[k] = turned;
        }
    });
    InvalidateBox(groups[group].father);
}

void World::Scale(uint32_t group, bool ownAxes, const Vec3& f) {
    const Vec3 c = Location(group);
    const Group& top = groups[group];
    const Vec3 ax[3] = {ownAxes ? top.axes[0] : Vec3{1, 0, 0}, ownAxes ? top.axes[1] : Vec3{0, 1, 0},
                        ownAxes ? top.axes[2] : Vec3{0, 0, 1}};
    auto scalePoint = [&](const Vec3& p) {
        const Vec3 d = p - c;
        return c + ax[0] * (Dot(d, ax[0]) * f.x) + ax[1] * (Dot(d, ax[1]) * f.y) +
               ax[2] * (Dot(d, ax[2]) * f.z);
    };
    // Normals follow the inverse transpose, which for these axes is the reciprocal factors.
    const Vec3 inv = {f.x != 0 ? 1 / f.x : 0, f.y != 0 ? 1 / f.y : 0, f.z != 0 ? 1 / f.z : 0};
    ForEachSubtreeGroup(group, [&](uint32_t g) {
        Group& gr = groups[g];
        for (uint32_t p = gr.firstPoly; p != kNone; p = polygons[p].next) {
            const Polygon& pol = polygons[p];
            for (uint32_t i = pol.firstPoint, e = pol.firstPoint + pol.count; i < e; ++i) {
                Point& pt = points[i];
                Store3(scalePoint(Load3(pt.xyz)), pt.xyz);
                if (normals_.empty())
                    continue;
                Normal3& nf = normals_[i];
                const Vec3 n = {nf[0], nf[1], nf[2]};
                if (Dot(n, n) > 0) {
                    const Vec3 m =
                        Normalized(ax[0] * (Dot(n, ax[0]) * inv.x) + ax[1] * (Dot(n, ax[1]) * inv.y) +
                                   ax[2] * (Dot(n, ax[2]) * inv.z));
                    nf = {static_cast<float>(m.x), static_cast<float>(m.y), static_cast<float>(m.z)};
                }
            }
        }
        if (gr.firstPoly != kNone)
            NoteGroupEdit(g, Group::kPlaceEdited);
        gr.anchor = scalePoint(gr.anchor);
        gr.rotateReference = scalePoint(gr.rotateReference);
        gr.boxValid = false;
    });
    InvalidateBox(group);
    // Along axes other than the group's own, the centre of its own-axes box drifts from c unless
    // the group is symmetric about it; a scaling back would then work about another point and
    // leave the group shifted. Moving it back onto c keeps the location, so f then 1/f restore it.
    const auto same = [](const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    if (!same(top.axes[0], ax[0]) || !same(top.axes[1], ax[1]) || !same(top.axes[2], ax[2])) {
        const Vec3 drift = Location(group) - c;
        if (drift.x != 0 || drift.y != 0 || drift.z != 0)
            Move(group, Vec3{} - drift);
    }
}

void World::MatchAxes(uint32_t group, const Vec3 target[3]) {
    const Group& g = groups[group];
    // r maps each current axis onto its target: r = sum over k of target_k * axis_k^T.
    Mat3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] =
                target[0][i] * g.axes[0][j] + target[1][i] * g.axes[1][j] + target[2][i] * g.axes[2][j];
    Rotate(group, r, Location(group));
    // Rounding of the product would otherwise leave the axes a hair off the requested frame.
    SetAxes(group, target);
}

void World::SetAxes(uint32_t group, const Vec3 axes[3]) {
    std::copy(axes, axes + 3, groups[group].axes);
    groups[group].boxValid = false;
    InvalidateBox(group);
}

// ---------------------------------------------------------------- polygons and points

uint32_t World::CreatePolygon() {
    uint32_t i;
    if (!freePolygons_.empty()) {
        i = freePolygons_.back();
        freePolygons_.pop_back();
        polygons[i] = Polygon{};
    } else {
        i = static_cast<uint32_t>(polygons.size());
        polygons.push_back(Polygon{});
    }
    Polygon& p = polygons[i];
    p.flags = Polygon::kAlive;
    p.firstPoint = static_cast<uint32_t>(points.size());
    p.handle = handles_.Add(Kind::Polygon, i);
    return i;
}

void World::LinkPolygon(uint32_t polygon, uint32_t group) {
    Group& g = groups[group];
    polygons[polygon].group = group;
    AppendToList(polygon, g.firstPoly, g.lastPoly, [this](uint32_t p) {
        return ListLinks{polygons[p].prev, polygons[p].next};
    });
    ++membershipVersion_;
    ++showVersion_;
    NoteGroupEdit(group, Group::kMembersEdited);
    AddPolyCount(group, 1);
    InvalidateBox(group);
}

void World::InsertPolygonBefore(uint32_t polygon, uint32_t before) {
    UnlinkPolygon(polygon);
    const uint32_t group = polygons[before].group;
    Group& g = groups[group];
    polygons[polygon].group = group;
    InsertIntoList(polygon, before, g.firstPoly, [this](uint32_t p) {
        return ListLinks{polygons[p].prev, polygons[p].next};
    });
    ++membershipVersion_;
    ++showVersion_;
    NoteGroupEdit(group, Group::kMembersEdited);
    AddPolyCount(group, 1);
    InvalidateBox(group);
}

void World::UnlinkPolygon(uint32_t polygon) {
    Polygon& p = polygons[polygon];
    if (p.group == kNone)
        return;
    Group& g = groups[p.group];
    RemoveFromList(polygon, g.firstPoly, g.lastPoly, [this](uint32_t q) {
        return ListLinks{polygons[q].prev, polygons[q].next};
    });
    ++membershipVersion_;
    ++showVersion_;
    NoteGroupEdit(p.group, Group::kMembersEdited);
    AddPolyCount(p.group, -1);
    InvalidateBox(p.group);
    p.group = p.prev = p.next = kNone;
}

void World::SetPolygonGroup(uint32_t polygon, uint32_t group) {
    if (polygons[polygon].group == group)
        return;
    UnlinkPolygon(polygon);
    if (group != kNone && group != 0)
        LinkPolygon(polygon, group);
}

uint32_t World::AddPoint(uint32_t polygon, const double rec[6]) {
    Polygon& p = polygons[polygon];
    if (p.count == UINT16_MAX)
        return 0;
    if (p.firstPoint + p.count != points.size()) {
        // The polygon's points must stay together: move them to the end of the pool.
        const uint32_t to = static_cast<uint32_t>(points.size());
        for (uint32_t i = 0; i < p.count; ++i)
            PushPoint(Point(points[p.firstPoint + i]), NormalOf(p.firstPoint + i));
        deadPoints_ += p.count;
        p.firstPoint = to;
    }
    Point pt{};
    pt.xyz[0] = rec[0];
    pt.xyz[1] = rec[1];
    pt.xyz[2] = rec[2];
    pt.uv[0] = static_cast<float>(rec[3]);
    pt.uv[1] = static_cast<float>(rec[4]);
    const uint32_t h = handles_.Add(Kind::Point, polygon);
    if (rec[5] != 0)
        pointBrightness.Set(h, rec[5]);
    PushPoint(pt, Normal3{});
    AppendPointHandle(p, h);
    ++p.count;
    ++showVersion_; // a third point makes the polygon drawable
    PointsChanged(polygon);
    if (deadPoints_ > 4096 && deadPoints_ > points.size() / 2)
        CompactPoints();
    return h;
}

void World::CompactPoints() {
    ScratchVector<Point> packed;
    PoolVector<Normal3> packedNormals;
    packed.reserve(points.size() - deadPoints_);
    packedNormals.reserve(normals_.empty() ? 0 : packed.capacity());
    for (Polygon& p : polygons) {
        if (!(p.flags & Polygon::kAlive))
            continue;
        const uint32_t to = static_cast<uint32_t>(packed.size());
        packed.insert(packed.end(), points.begin() + p.firstPoint, points.begin() + p.firstPoint + p.count);
        if (!normals_.empty())
            packedNormals.insert(packedNormals.end(), normals_.begin() + p.firstPoint,
                                 normals_.begin() + p.firstPoint + p.count);
        p.firstPoint = to;
    }
    points.swap(packed);
    normals_.swap(packedNormals);
    deadPoints_ = 0;
    ++poolVersion_;
}

void World::PushPoint(const Point& pt, const Normal3& n) {
    points.push_back(pt);
    if (!normals_.empty())
        normals_.push_back(n);
    else if (!IsZero(n))
        SetNormal(static_cast<uint32_t>(points.size() - 1), n);
}

void World::SetNormal(uint32_t poolIndex, const Normal3& n) {
    if (normals_.empty()) {
        if (IsZero(n))
            return;
        normals_.reserve(points.capacity());
        normals_.resize(points.size());
    }
    normals_[poolIndex] = n;
}

void World::DeletePolygon(uint32_t polygon) {
    // A father takes its patches with it.
    if (PatchStore::Get().Any())
        PatchStore::Get().PolygonGoes(*this, polygons[polygon].handle);
    UnlinkPolygon(polygon);
    Polygon& p = polygons[polygon];
    for (uint32_t k = 0; k < p.count; ++k) {
        const uint32_t h = PointHandle(p, k);
        handles_.Remove(h);
        ErasePointExtras(h);
    }
    ownPointHandles_.erase(p.handle);
    deadPoints_ += p.count;
    polygonNames.erase(p.handle);
    polygonValues.erase(p.handle);
    handles_.Remove(p.handle);
    p = Polygon{};
    freePolygons_.push_back(polygon);
    ++membershipVersion_;
}

uint32_t World::DuplicatePolygon(uint32_t polygon, uint32_t group) {
    const uint32_t np = CreatePolygon();
    polygons[np].material = polygons[polygon].material;
    polygons[np].flags = polygons[polygon].CopiedFlags();
    if (auto it = polygonNames.find(polygons[polygon].handle); it != polygonNames.end())
        polygonNames[polygons[np].handle] = it->second;
    if (auto it = polygonValues.find(polygons[polygon].handle); it != polygonValues.end())
        polygonValues[polygons[np].handle] = it->second;
    const uint32_t n = polygons[polygon].count;
    points.reserve(points.size() + n);
    polygons[np].firstPoint = static_cast<uint32_t>(points.size());
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t from = polygons[polygon].firstPoint + i;
        const uint32_t h = handles_.Add(Kind::Point, np);
        CopyPointExtras(PointHandle(polygons[polygon], i), h);
        AppendPointHandle(polygons[np], h);
        PushPoint(Point(points[from]), NormalOf(from));
        polygons[np].count = static_cast<uint16_t>(i + 1);
    }
    if (group != kNone)
        LinkPolygon(np, group);
    return np;
}

void World::CopyPointExtras(uint32_t from, uint32_t to) {
    if (auto it = pointRgb.find(from); it != pointRgb.end())
        pointRgb[to] = it->second;
    if (const double* b = pointBrightness.Find(from))
        pointBrightness.Set(to, *b);
    if (auto it = pointUv2.find(from); it != pointUv2.end())
        pointUv2[to] = it->second;
}

void World::ErasePointExtras(uint32_t handle) {
    pointRgb.erase(handle);
    pointBrightness.Erase(handle);
    pointUv2.erase(handle);
}

void World::FlipPolygon(uint32_t polygon) {
    Polygon& p = polygons[polygon];
    std::reverse(points.begin() + p.firstPoint, points.begin() + p.firstPoint + p.count);
    if (p.flags & Polygon::kOwnHandles) {
        std::vector<uint32_t>& own = ownPointHandles_.at(p.handle);
        std::reverse(own.begin(), own.end());
    } else if (p.count > 1) {
        p.flags ^= Polygon::kReversedHandles;
    }
    if (!normals_.empty())
        std::reverse(normals_.begin() + p.firstPoint, normals_.begin() + p.firstPoint + p.count);
    ++editVersion;
    NotePolygonEdit(polygon);
}

void World::PointsChanged(uint32_t polygon) {
    NotePolygonEdit(polygon);
    if (polygons[polygon].group != kNone)
        InvalidateBox(polygons[polygon].group);
}

// ---------------------------------------------------------------- edits seen by the caches

void World::NoteGroupEdit(uint32_t group, uint8_t how) {
    Group& g = groups[group];
    for (int s = 0; s < kEditSlots; ++s) {
        GeometryEdits& e = edits_[s];
        if (e.all)
            continue;
        if (g.edits[s] == 0) {
            // A cache that has not looked for long starts over rather than keep a list without end.
            if (e.groups.size() > groups.size() + 1024) {
                TakeEdits(static_cast<EditSlot>(s));
                e.all = true;
                continue;
            }
            e.groups.push_back(group);
        }
        g.edits[s] |= how;
    }
}

void World::NotePolygonEdit(uint32_t polygon) {
    Polygon& p = polygons[polygon];
    for (int s = 0; s < kEditSlots; ++s) {
        GeometryEdits& e = edits_[s];
        const uint8_t bit = static_cast<uint8_t>(1u << s);
        if (e.all || (p.edited & bit))
            continue;
        if (e.polygons.size() > polygons.size() + 4096) {
            TakeEdits(static_cast<EditSlot>(s));
            e.all = true;
            continue;
        }
        e.polygons.push_back(polygon);
        p.edited |= bit;
    }
}

void World::TakeEdits(EditSlot slot) {
    const int s = static_cast<int>(slot);
    GeometryEdits& e = edits_[s];
    for (uint32_t g : e.groups)
        if (g < groups.size())
            groups[g].edits[s] = 0;
    const uint8_t keep = static_cast<uint8_t>(~(1u << s));
    for (uint32_t p : e.polygons)
        if (p < polygons.size())
            polygons[p].edited &= keep;
    e.groups.clear();
    e.polygons.clear();
    e.all = false;
}

void World::RestartEdits() {
    // The stores were just emptied, so no item holds a bit.
    for (GeometryEdits& e : edits_) {
        e.all = true;
        e.groups.clear();
        e.polygons.clear();
    }
}

void World::SetGroupDisabled(Group& g, bool disabled) {
    g.disabled = disabled;
    ++showVersion_;
}

void World::SetPolygonDisabled(Polygon& p, bool disabled) {
    if (disabled)
        p.flags |= Polygon::kDisabled;
    else
        p.flags &= static_cast<uint8_t>(~Polygon::kDisabled);
    ++showVersion_;
}

void World::SetMaterial(Polygon& p, const Material& m) {
    const size_t mask = materialSlots_.size() - 1;
    size_t s = MaterialHash()(m) & mask;
    while (materialSlots_[s] != kNone && !(materials_[materialSlots_[s]] == m))
        s = (s + 1) & mask;
    if (materialSlots_[s] == kNone) {
        materials_.push_back(m);
        const auto index = static_cast<uint32_t>(materials_.size() - 1);
        if (2 * materials_.size() > materialSlots_.size()) {
            materialSlots_.assign(2 * materialSlots_.size(), kNone);
            for (uint32_t i = 0; i < materials_.size(); ++i)
                IndexMaterial(i);
        } else {
            materialSlots_[s] = index;
        }
        p.material = index;
    } else {
        p.material = materialSlots_[s];
    }
    ++showVersion_;
}

void World::IndexMaterial(uint32_t material) {
    const size_t mask = materialSlots_.size() - 1;
    size_t s = MaterialHash()(materials_[material]) & mask;
    while (materialSlots_[s] != kNone)
        s = (s + 1) & mask;
    materialSlots_[s] = material;
}

Vec3 World::Centre(const Polygon& p) const {
    Vec3 c;
    for (uint32_t i = 0; i < p.count; ++i)
        c = c + PointPos(p.firstPoint + i);
    return p.count ? c * (1.0 / p.count) : c;
}

size_t World::MemoryBytes() const {
    return handles_.MemoryBytes() + points.capacity() * sizeof(Point) +
           normals_.capacity() * sizeof(Normal3) + polygons.capacity() * sizeof(Polygon) +
           groups.capacity() * sizeof(Group) + materials_.capacity() * sizeof(Material);
}

// The engine-wide hooks that set-up and close use.
bool worldHoldsObjects() {
    return World::Get().HoldsObjects();
}
void resetWorld() {
    World::Get().Reset();
}

} // namespace kestrom
