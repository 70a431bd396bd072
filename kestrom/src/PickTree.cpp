/*
 * Answers two ray questions about the world's polygons: which drawn one lies nearest under a
 * screen position, and whether a shown one blocks a stretch of a ray. Build cuts polygons into
 * triangles and sorts them into a tree of bounding boxes, which Pick and Blocked walk, skipping
 * boxes the ray misses. Triangles keep only indices and positions are read from the world, so both
 * queries first rebuild when editVersion has changed. Both also reuse stack_, so calls on one
 * object must not overlap.
 */
#include "PickTree.h"

#include "ViewTransform.h"
#include "World.h"

#include <algorithm>
#include <cmath>

namespace kestrom {

namespace {

constexpr uint32_t kLeafSize = 4;

float Down(double v) {
    // The cast may round to a float above v; stepping one float further down keeps the box outside
    // its corners. Up does the same for the upper bound.
    return std::nextafter(static_cast<float>(v), -INFINITY);
}
float Up(double v) {
    return std::nextafter(static_cast<float>(v), INFINITY);
}

// Moller-Trumbore; returns the distance along the ray or a negative value for a miss.
double Intersect(const Vec3& o, const Vec3& d, const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 e1 = b - a, e2 = c - a;
    const Vec3 p = Cross(d, e2);
    const double det = Dot(e1, p);
    // Only the size of det is tested, not its sign, so both faces can be hit. Near zero, the ray
    // is parallel to the triangle or the triangle has no area.
    if (std::fabs(det) < 1e-300)
        return -1;
    const double inv = 1.0 / det;
    const Vec3 s = o - a;
    const double u = Dot(s, p) * inv;
    if (u < 0 || u > 1)
        return -1;
    const Vec3 q = Cross(s, e1);
    const double v = Dot(d, q) * inv;
    if (v < 0 || u + v > 1)
        return -1;
    return Dot(e2, q) * inv;
}

} // namespace

PickTree& PickTree::Get() {
    static PickTree t;
    return t;
}

void PickTree::Build(const World& world) {
    tris_.clear();
    nodes_.clear();
    std::vector<float> centre; // three per triangle, for the splits only
    for (uint32_t pi = 0; pi < world.polygons.size(); ++pi) {
        const Polygon& p = world.polygons[pi];
        // Disabled polygons go in as well; Drawn and Shown turn them away at query time.
        if (!(p.flags & Polygon::kAlive) || p.group == kNone || p.count < 3)
            continue;
        outline_.resize(p.count);
        for (uint32_t k = 0; k < p.count; ++k)
            outline_[k] = world.PointPos(p.firstPoint + k);
        clipper_.Triangulate(outline_, EarClipper::NewellNormal(outline_), corners_);
        for (size_t f = 0; f + 2 < corners_.size(); f += 3) {
            Tri t{pi,
                  {static_cast<uint16_t>(corners_[f]), static_cast<uint16_t>(corners_[f + 1]),
                   static_cast<uint16_t>(corners_[f + 2])}};
            tris_.push_back(t);
            const Vec3 c =
                (outline_[t.corner[0]] + outline_[t.corner[1]] + outline_[t.corner[2]]) * (1.0 / 3);
            centre.insert(centre.end(),
                          {static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.z)});
        }
    }
    std::vector<uint32_t> order(tris_.size());
    for (uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    struct Job {
        uint32_t node, begin, end;
    };
    std::vector<Job> jobs;
    // Splits leave no side empty, so n triangles give at most n leaves and 2n - 1 nodes; the extra
    // room covers the lone root of an empty world.
    nodes_.reserve(2 * tris_.size() + 1);
    nodes_.push_back({});
    jobs.push_back({0, 0, static_cast<uint32_t>(tris_.size())});
    while (!jobs.empty()) {
        const Job j = jobs.back();
        jobs.pop_back();
        double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
        float clo[3] = {1e30f, 1e30f, 1e30f}, chi[3] = {-1e30f, -1e30f, -1e30f};
        for (uint32_t i = j.begin; i < j.end; ++i) {
            const Tri& t = tris_[order[i]];
            const Polygon& p = world.polygons[t.polygon];
            const uint32_t corner[3] = {p.firstPoint + t.corner[0], p.firstPoint + t.corner[1],
                                        p.firstPoint + t.corner[2]};
            for (uint32_t k : corner)
                for (int a = 0; a < 3; ++a) {
                    lo[a] = std::min(lo[a], world.points[k].xyz[a]);
                    hi[a] = std::max(hi[a], world.points[k].xyz[a]);
                }
            for (int a = 0; a < 3; ++a) {
                clo[a] = std::min(clo[a], centre[3 * order[i] + a]);
                chi[a] = std::max(chi[a], centre[3 * order[i] + a]);
            }
        }
        Node& n = nodes_[j.node];
        for (int a = 0; a < 3; ++a) {
            n.lo[a] = Down(lo[a]);
            n.hi[a] = Up(hi[a]);
        }
        const uint32_t count = j.end - j.begin;
        int axis = 0;
        for (int a = 1; a < 3; ++a)
            if (chi[a] - clo[a] > chi[axis] - clo[axis])
                axis = a;
        // When the centres coincide no axis separates them, so the range becomes a leaf even above
        // kLeafSize.
        if (count <= kLeafSize || !(chi[axis] > clo[axis])) {
            n.first = j.begin;
            n.count = count;
            continue;
        }
        // Splitting by count rather than position bounds the depth: 10 triangles become 5 and 5,
        // then each 5 becomes 2 and 3, giving four leaves.
        const uint32_t mid = j.begin + count / 2;
        std::nth_element(order.begin() + j.begin, order.begin() + mid, order.begin() + j.end,
                         [&](uint32_t a, uint32_t b) { return centre[3 * a + axis] < centre[3 * b + axis]; });
        n.count = 0;
        // The two children sit side by side; an inner node names the left one.
        const uint32_t left = static_cast<uint32_t>(nodes_.size());
        nodes_.push_back({});
        const uint32_t right = static_cast<uint32_t>(nodes_.size());
        nodes_.push_back({});
        nodes_[j.node].first = left;
        nodes_[j.node].count = 0;
        jobs.push_back({right, mid, j.end});
        jobs.push_back({left, j.begin, mid});
    }
    // Leaves index `order`; store the triangles in that order so a leaf's are contiguous.
    std::vector<Tri> sorted(tris_.size());
    for (uint32_t i = 0; i < order.size(); ++i)
        sorted[i] = tris_[order[i]];
    tris_.swap(sorted);
    version_ = world.editVersion;
}

// Whether this view shows the polygon: it is alive and enabled, no group above it is disabled, it
// lies in under or a group beneath it (0 accepts the whole world), and its front faces the eye.
bool PickTree::Drawn(World& world, uint32_t pi, const ViewTransform& view, uint32_t under) const {
    const Polygon& p = world.polygons[pi];
    if (!(p.flags & Polygon::kAlive) || (p.flags & Polygon::kDisabled) || p.group == kNone || p.count < 3)
        return false;
    bool inside = under == 0;
    for (uint32_t g = p.group; g != 0 && g != kNone; g = world.groups[g].father) {
        if (world.groups[g].disabled)
            return false;
        // The walk goes on past under, because a disabled group further up hides the polygon too.
        inside = inside || g == under;
    }
    if (!inside)
        return false;
    // The renderer's culling test, so a pick never finds a face the picture does not show.
    const Vec3 front = world.NewellNormal(p) * -1.0;
    if (view.Perspective())
        return Dot(front, view.Eye() - world.PointPos(p.firstPoint)) > 0;
    // Without perspective only direction counts: subtracting two transformed points cancels the
    // eye's position and leaves the front's camera-space x, negative when it faces the viewer.
    return view.ToCamera(view.Eye() + front).x - view.ToCamera(view.Eye()).x < 0;
}

// Visits the nearer child first, so an early hit shrinks tBest and rules out boxes behind it. An
// unknown group, an empty tree or a miss returns the default Hit.
PickTree::Hit PickTree::Pick(World& world, const ViewTransform& view, int32_t x, int32_t y,
                             int32_t groupToRender) {
    Hit best;
    uint32_t under = 0;
    if (groupToRender != 0) {
        under = world.GroupIndex(groupToRender);
        if (under == kNone)
            return best;
    }
    if (version_ != world.editVersion)
        Build(world);
    if (tris_.empty())
        return best;
    Vec3 o, d;
    view.RayThrough(x, y, o, d);
    // d has a view component of 1, so t is the depth in front of the eye.
    const double tMin = view.Near();
    double tBest = INFINITY;
    const double inv[3] = {1.0 / d.x, 1.0 / d.y, 1.0 / d.z};
    // Intersects the ray's spans between each pair of box planes; returns the entry distance, or
    // INFINITY for a miss. With tMin 0, spans 2 to 6, 3 to 8 and 1 to 5 enter at 3 and leave at 5,
    // a hit, unless tBest is already below 3.
    auto enter = [&](const Node& n) {
        double t0 = tMin, t1 = tBest;
        for (int a = 0; a < 3; ++a) {
            double ta = (n.lo[a] - o[a]) * inv[a], tb = (n.hi[a] - o[a]) * inv[a];
            if (ta > tb)
                std::swap(ta, tb);
            if (std::isnan(ta) || std::isnan(tb)) // ray on a slab plane with a zero direction
                continue;
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
        }
        return t0 <= t1 ? t0 : INFINITY;
    };
    stack_.clear();
    stack_.push_back(0);
    while (!stack_.empty()) {
        const Node& n = nodes_[stack_.back()];
        stack_.pop_back();
        // Tested again after the pop, as tBest may have shrunk since this node was pushed.
        if (enter(n) == INFINITY)
            continue;
        if (n.count == 0) {
            const uint32_t l = n.first, r = n.first + 1;
            const double tl = enter(nodes_[l]), tr = enter(nodes_[r]);
            // Nearer child last, so it is visited first.
            if (tl <= tr) {
                if (tr != INFINITY)
                    stack_.push_back(r);
                if (tl != INFINITY)
                    stack_.push_back(l);
            } else {
                if (tl != INFINITY)
                    stack_.push_back(l);
                // No check needed: tr is below tl here, so it is finite.
                stack_.push_back(r);
            }
            continue;
        }
        for (uint32_t i = n.first; i < n.first + n.count; ++i) {
            const Tri& tr = tris_[i];
            const Polygon& p = world.polygons[tr.polygon];
            const double t = Intersect(o, d, world.PointPos(p.firstPoint + tr.corner[0]),
                                       world.PointPos(p.firstPoint + tr.corner[1]),
                                       world.PointPos(p.firstPoint + tr.corner[2]));
            // Drawn comes last because it climbs the group chain and computes a normal; only a hit
            // nearer than the current best pays for it.
            if (t >= tMin && t < tBest && Drawn(world, tr.polygon, view, under)) {
                tBest = t;
                best.polygon = tr.polygon;
                best.t = t;
                best.point = o + d * t;
            }
        }
    }
    return best;
}

// Drawn without the tests that depend on a view or a chosen group, so a polygon blocks from either
// side.
bool PickTree::Shown(const World& world, uint32_t pi) {
    const Polygon& p = world.polygons[pi];
    if (!(p.flags & Polygon::kAlive) || (p.flags & Polygon::kDisabled) || p.group == kNone || p.count < 3)
        return false;
    for (uint32_t g = p.group; g != 0 && g != kNone; g = world.groups[g].father)
        if (world.groups[g].disabled)
            return false;
    return true;
}

// True when a shown polygon other than skip crosses the ray between tMin and tMax. Both count in
// lengths of d: with d running from o to a target, tMax = 1 stops at the target. tMin must be at
// least -1, the value Intersect gives for a miss, or misses would pass as hits.
bool PickTree::Blocked(World& world, const Vec3& o, const Vec3& d, double tMin, double tMax, uint32_t skip) {
    if (version_ != world.editVersion)
        Build(world);
    if (tris_.empty())
        return false;
    const double inv[3] = {1.0 / d.x, 1.0 / d.y, 1.0 / d.z};
    auto crosses = [&](const Node& n) {
        double t0 = tMin, t1 = tMax;
        for (int a = 0; a < 3; ++a) {
            double ta = (n.lo[a] - o[a]) * inv[a], tb = (n.hi[a] - o[a]) * inv[a];
            if (ta > tb)
                std::swap(ta, tb);
            if (std::isnan(ta) || std::isnan(tb))
                continue;
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
        }
        return t0 <= t1;
    };
    // Any hit ends the walk, so the order of the children does not matter.
    stack_.clear();
    stack_.push_back(0);
    while (!stack_.empty()) {
        const Node& n = nodes_[stack_.back()];
        stack_.pop_back();
        if (!crosses(n))
            continue;
        if (n.count == 0) {
            stack_.push_back(n.first);
            stack_.push_back(n.first + 1);
            continue;
        }
        for (uint32_t i = n.first; i < n.first + n.count; ++i) {
            const Tri& tr = tris_[i];
            if (tr.polygon == skip)
                continue;
            const Polygon& p = world.polygons[tr.polygon];
            const double t = Intersect(o, d, world.PointPos(p.firstPoint + tr.corner[0]),
                                       world.PointPos(p.firstPoint + tr.corner[1]),
                                       world.PointPos(p.firstPoint + tr.corner[2]));
            // Strict at both ends: a surface met exactly at tMin or tMax does not block.
            if (t > tMin && t < tMax && Shown(world, tr.polygon))
                return true;
        }
    }
    return false;
}

} // namespace kestrom
