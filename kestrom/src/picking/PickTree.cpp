#include "picking/PickTree.h"

#include "base/ThreadPool.h"
#include "picking/ViewTransform.h"
#include "world/PolygonCut.h"
#include "world/World.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace kestrom {

namespace {

constexpr uint32_t kLeafSize = 8;
// A group with at least this many triangles is built and refitted on every thread at once;
// smaller ones are shared out whole among the threads.
constexpr size_t kParallelTris = 32768;
// A group of at least this many polygons (of at least this many triangles) that a pick finds
// without a tree has its tree made on threads of its own while the picks test its triangles one
// by one.
constexpr size_t kDeferredPolygons = size_t{1} << 17, kDeferredTris = size_t{1} << 17;

// The group's own polygons: its count with its sub-groups', less theirs.
// An inner node's box: the union of its two children's.
template <class N> void UniteChildren(N& n, const N& l, const N& r) {
    for (int a = 0; a < 3; ++a) {
        n.lo[a] = std::min(l.lo[a], r.lo[a]);
        n.hi[a] = std::max(l.hi[a], r.hi[a]);
    }
}

uint64_t OwnPolygons(const World& world, uint32_t group) {
    const Group& g = world.groups[group];
    uint64_t own = g.subtreePolys;
    for (uint32_t c = g.firstChild; c != kNone; c = world.groups[c].nextSibling)
        own -= std::min(own, world.groups[c].subtreePolys);
    return own;
}
// What Update does to a group.
constexpr uint8_t kRebuild = 1, kRefit = 2, kRetriangulate = 4;

float Down(double v) {
    return std::nextafter(static_cast<float>(v), -INFINITY);
}
float Up(double v) {
    return std::nextafter(static_cast<float>(v), INFINITY);
}

// A ray set up for the watertight triangle test (Woop, Benthin and Wald, "Watertight
// Ray/Triangle Intersection", JCGT 2013): the corners are moved to the ray's origin and sheared
// so that the ray runs along an axis, and the ray meets the triangle where the three signed
// areas its edges span with the origin agree in sign. An edge's area depends on its two corners
// alone and changes sign exactly when its corners swap, so two triangles sharing an edge see the
// same value on it: a ray through the edge meets at least one of them, which a test of each
// triangle by its own barycentric coordinates (Moller-Trumbore) does not promise. The test takes
// both sides alike, so the axes need not keep the triangles' winding.
class TriangleRay {
public:
    TriangleRay(const Vec3& origin, const Vec3& d) : o_(origin) {
        const double ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
        along_ = ax >= ay && ax >= az ? 0 : (ay >= az ? 1 : 2);
        const int x = along_ == 2 ? 0 : along_ + 1, y = x == 2 ? 0 : x + 1;
        sx_ = d[x] / d[along_];
        sy_ = d[y] / d[along_];
        sz_ = 1.0 / d[along_];
    }
    // The distance along the ray (in lengths of its direction) to the triangle, from either
    // side, or a negative value (or NaN) for a miss.
    double Hit(const Vec3& a, const Vec3& b, const Vec3& c) const {
        // The axes fixed at compile time: the one the ray runs along is the same for all its tests.
        switch (along_) {
        case 0:
            return HitAlong<&Vec3::y, &Vec3::z, &Vec3::x>(a, b, c);
        case 1:
            return HitAlong<&Vec3::z, &Vec3::x, &Vec3::y>(a, b, c);
        default:
            return HitAlong<&Vec3::x, &Vec3::y, &Vec3::z>(a, b, c);
        }
    }

private:
    template <double Vec3::*X, double Vec3::*Y, double Vec3::*Z>
    double HitAlong(const Vec3& a, const Vec3& b, const Vec3& c) const {
        const double az = a.*Z - o_.*Z, bz = b.*Z - o_.*Z, cz = c.*Z - o_.*Z;
        const double ax = a.*X - o_.*X - sx_ * az, ay = a.*Y - o_.*Y - sy_ * az;
        const double bx = b.*X - o_.*X - sx_ * bz, by = b.*Y - o_.*Y - sy_ * bz;
        const double cx = c.*X - o_.*X - sx_ * cz, cy = c.*Y - o_.*Y - sy_ * cz;
        const double u = cx * by - cy * bx, v = ax * cy - ay * cx;
        if ((u < 0 && v > 0) || (u > 0 && v < 0))
            return -1;
        const double w = bx * ay - by * ax;
        if ((u < 0 || v < 0 || w < 0) && (u > 0 || v > 0 || w > 0))
            return -1;
        const double det = u + v + w;
        if (!(std::fabs(det) > 0)) // edge on, or no direction
            return -1;
        return (u * (sz_ * az) + v * (sz_ * bz) + w * (sz_ * cz)) / det;
    }

    Vec3 o_;
    int along_ = 2;
    double sx_ = 0, sy_ = 0, sz_ = 0;
};

// Runs f(begin, end) over [0, n) in slices on the engine's threads, or at once when not parallel.
// The pool is not touched when not parallel: a tree shaped apart runs on a thread of its own.
template <class F> void ForSlices(size_t n, bool parallel, F&& f) {
    const int32_t slices = parallel ? static_cast<int32_t>(std::clamp<size_t>(
                                          n / 1024, 1, static_cast<size_t>(EnginePool().Size()) * 4))
                                    : 1;
    if (slices == 1) {
        f(size_t{0}, n);
        return;
    }
    EnginePool().ParallelFor(slices, [&](int32_t s) { f(n * s / slices, n * (s + 1) / slices); });
}

// Sorts keys by their bits 32 to 61 (a Morton code above a triangle number) and keeps equal codes
// in their order: least significant digit radix sort, ten bits a pass, each pass counted and
// scattered slice by slice on the engine's threads when `parallel`.
void SortByCode(ScratchVector<uint64_t>& keys, ScratchVector<uint64_t>& scratch, bool parallel) {
    constexpr int kDigit = 10;
    constexpr size_t kBins = size_t{1} << kDigit;
    const size_t n = keys.size();
    scratch.resize(n);
    const auto slices = static_cast<int32_t>(
        parallel ? std::clamp<size_t>(n / 8192, 1, static_cast<size_t>(EnginePool().Size()) * 2) : 1);
    std::vector<uint32_t> counts(static_cast<size_t>(slices) * kBins);
    auto run = [&](auto&& f) {
        if (slices == 1)
            f(0);
        else
            EnginePool().ParallelFor(slices, f);
    };
    for (int shift = 32; shift < 62; shift += kDigit) {
        std::fill(counts.begin(), counts.end(), 0u);
        run([&](int32_t s) {
            uint32_t* c = counts.data() + static_cast<size_t>(s) * kBins;
            for (size_t i = n * s / slices, e = n * (s + 1) / slices; i < e; ++i)
                ++c[(keys[i] >> shift) & (kBins - 1)];
        });
        uint32_t sum = 0;
        for (size_t bin = 0; bin < kBins; ++bin)
            for (int32_t s = 0; s < slices; ++s) {
                uint32_t& c = counts[static_cast<size_t>(s) * kBins + bin];
                const uint32_t k = c;
                c = sum;
                sum += k;
            }
        run([&](int32_t s) {
            uint32_t* c = counts.data() + static_cast<size_t>(s) * kBins;
            for (size_t i = n * s / slices, e = n * (s + 1) / slices; i < e; ++i)
                scratch[c[(keys[i] >> shift) & (kBins - 1)]++] = keys[i];
        });
        keys.swap(scratch);
    }
}

// Spreads the low ten bits of v to every third bit.
uint32_t Spread(uint32_t v) {
    v &= 0x3FF;
    v = (v | (v << 16)) & 0x030000FF;
    v = (v | (v << 8)) & 0x0300F00F;
    v = (v | (v << 4)) & 0x030C30C3;
    v = (v | (v << 2)) & 0x09249249;
    return v;
}

// Builds the node layout of one group's tree over triangles sorted by Morton code.
class TreeShaper {
public:
    struct Node {
        uint32_t link, count;
    };
    TreeShaper(ScratchVector<uint32_t>& codes, ScratchVector<float>& centre, ScratchVector<uint32_t>& order)
        : codes_(codes), centre_(centre), order_(order) {}

    // Where [b, e) splits: where the codes' highest differing bit turns to 1; in a cell of equal
    // codes the median of the centroids along their widest axis (reordering the range), or the
    // middle when they all coincide.
    uint32_t Split(uint32_t b, uint32_t e) {
        const uint32_t first = codes_[b], last = codes_[e - 1];
        if (first != last) {
            const uint32_t bit = 31 - static_cast<uint32_t>(std::countl_zero(first ^ last));
            return static_cast<uint32_t>(
                std::partition_point(codes_.begin() + b, codes_.begin() + e,
                                     [bit](uint32_t c) { return ((c >> bit) & 1) == 0; }) -
                codes_.begin());
        }
        float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
        for (uint32_t i = b; i < e; ++i)
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], centre_[3 * i + a]);
                hi[a] = std::max(hi[a], centre_[3 * i + a]);
            }
        int axis = 0;
        for (int a = 1; a < 3; ++a)
            if (hi[a] - lo[a] > hi[axis] - lo[axis])
                axis = a;
        const uint32_t mid = b + (e - b) / 2;
        if (!(hi[axis] > lo[axis]))
            return mid;
        std::vector<uint32_t> idx(e - b);
        std::iota(idx.begin(), idx.end(), b);
        std::nth_element(idx.begin(), idx.begin() + (mid - b), idx.end(), [&](uint32_t x, uint32_t y) {
            return centre_[3 * x + axis] < centre_[3 * y + axis];
        });
        std::vector<uint32_t> order(e - b);
        std::vector<float> centre(3 * static_cast<size_t>(e - b));
        for (uint32_t k = 0; k < e - b; ++k) {
            order[k] = order_[idx[k]];
            std::copy_n(&centre_[3 * static_cast<size_t>(idx[k])], 3, &centre[3 * static_cast<size_t>(k)]);
        }
        std::copy(order.begin(), order.end(), order_.begin() + b);
        std::copy(centre.begin(), centre.end(), centre_.begin() + 3 * static_cast<size_t>(b));
        return mid;
    }

    // Writes the subtree over [b, e) depth first from out[used] on (at most 2 (e - b) - 1
    // nodes); returns its root's index.
    uint32_t Shape(uint32_t b, uint32_t e, Node* out, uint32_t& used) {
        const uint32_t at = used++;
        out[at] = {b, e - b};
        if (e - b <= kLeafSize)
            return at;
        const uint32_t mid = Split(b, e);
        Shape(b, mid, out, used);
        const uint32_t right = Shape(mid, e, out, used);
        out[at] = {right, 0};
        return at;
    }

private:
    ScratchVector<uint32_t>& codes_;
    ScratchVector<float>& centre_;
    ScratchVector<uint32_t>& order_; // triangle numbers in sorted order
};

} // namespace

PickTree& PickTree::Get() {
    static PickTree t;
    return t;
}

PickTree::~PickTree() {
    for (const auto& p : pending_) {
        if (p->prefault.joinable())
            p->prefault.join();
        if (p->worker.joinable())
            p->worker.join();
    }
}

void PickTree::Rebuild(const World& world, uint32_t group, bool parallel) {
    GroupTree& t = trees_[group];
    const uint32_t leaf = t.topLeaf;
    t = GroupTree{};
    t.topLeaf = leaf;
    std::vector<uint32_t> polys, firstTri, firstCut;
    size_t total = 0, cutTotal = 0;
    if (world.groups[group].alive)
        for (uint32_t p = world.groups[group].firstPoly; p != kNone; p = world.polygons[p].next)
            if (world.polygons[p].count >= 3) {
                polys.push_back(p);
                firstTri.push_back(static_cast<uint32_t>(total));
                firstCut.push_back(static_cast<uint32_t>(cutTotal));
                total += world.polygons[p].count - 2u;
                if (world.polygons[p].count > 3)
                    cutTotal += world.polygons[p].count - 2u;
            }
    if (total == 0)
        return;
    const auto n = static_cast<uint32_t>(total);

    // Triangles and their centroids.
    ScratchVector<uint32_t> tris(n);
    t.cut.resize(cutTotal);
    ScratchVector<float> centre(3 * total);
    ForSlices(polys.size(), parallel, [&](size_t b, size_t e) {
        PolygonCut cut;
        for (size_t i = b; i < e; ++i) {
            const Polygon& p = world.polygons[polys[i]];
            const std::vector<uint32_t>& c = cut.Corners(world, p);
            for (size_t k = 0; k < c.size(); k += 3) {
                const size_t ti = firstTri[i] + k / 3;
                if (p.count == 3) {
                    tris[ti] = polys[i];
                } else {
                    const size_t ci = firstCut[i] + k / 3;
                    t.cut[ci] = {polys[i],
                                 {static_cast<uint16_t>(c[k]), static_cast<uint16_t>(c[k + 1]),
                                  static_cast<uint16_t>(c[k + 2])}};
                    tris[ti] = kCut | static_cast<uint32_t>(ci);
                }
                const Vec3 m =
                    (world.PointPos(p.firstPoint + c[k]) + world.PointPos(p.firstPoint + c[k + 1]) +
                     world.PointPos(p.firstPoint + c[k + 2])) *
                    (1.0 / 3);
                centre[3 * ti] = static_cast<float>(m.x);
                centre[3 * ti + 1] = static_cast<float>(m.y);
                centre[3 * ti + 2] = static_cast<float>(m.z);
            }
        }
    });
    polys = {};
    firstTri = {};
    firstCut = {};
    ScratchVector<uint32_t> order;
    Shape(t, tris, centre,
          parallel ? std::max<uint32_t>(1024, n / static_cast<uint32_t>(EnginePool().Size() * 8)) : n,
          parallel, order);
    Refit(world, t, parallel);
}

void PickTree::Shape(GroupTree& t, const ScratchVector<uint32_t>& tris, ScratchVector<float>& centre,
                     uint32_t partSize, bool parallel, ScratchVector<uint32_t>& order) {
    const size_t total = tris.size();
    const auto n = static_cast<uint32_t>(total);
    // Morton codes of the centroids within their bounds, sorted.
    float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (size_t i = 0; i < total; ++i)
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], centre[3 * i + a]);
            hi[a] = std::max(hi[a], centre[3 * i + a]);
        }
    float scale[3];
    for (int a = 0; a < 3; ++a)
        scale[a] = hi[a] > lo[a] ? 1023.0f / (hi[a] - lo[a]) : 0.0f;
    ScratchVector<uint64_t> keys(total), scratch;
    ForSlices(total, parallel, [&](size_t b, size_t e) {
        for (size_t i = b; i < e; ++i) {
            uint32_t q[3];
            for (int a = 0; a < 3; ++a) {
                const float f = (centre[3 * i + a] - lo[a]) * scale[a];
                q[a] = f > 0 ? std::min(1023u, static_cast<uint32_t>(f)) : 0u; // NaN goes to 0
            }
            const uint64_t code = (Spread(q[0]) << 2) | (Spread(q[1]) << 1) | Spread(q[2]);
            keys[i] = (code << 32) | i;
        }
    });
    SortByCode(keys, scratch, parallel);
    ScratchVector<uint32_t> codes(total);
    order.resize(total);
    ScratchVector<float> sortedCentre(3 * total);
    ForSlices(total, parallel, [&](size_t b, size_t e) {
        for (size_t i = b; i < e; ++i) {
            const auto from = static_cast<uint32_t>(keys[i]);
            codes[i] = static_cast<uint32_t>(keys[i] >> 32);
            order[i] = from;
            std::copy_n(&centre[3 * static_cast<size_t>(from)], 3, &sortedCentre[3 * i]);
        }
    });
    keys = {};
    scratch = {};
    centre = {};

    // The crown is split here; the subtrees below it are shaped side by side.
    TreeShaper shaper(codes, sortedCentre, order);
    struct CrownNode {
        uint32_t b, e;
        int32_t left = -1, right = -1; // crown children, or -1 for a part
    };
    std::vector<CrownNode> crown;
    std::vector<std::pair<uint32_t, uint32_t>> partRanges;
    auto makeCrown = [&](auto&& self, uint32_t b, uint32_t e) -> int32_t {
        const auto at = static_cast<int32_t>(crown.size());
        crown.push_back({b, e});
        if (e - b <= partSize || e - b <= kLeafSize) {
            partRanges.push_back({b, e});
            return at;
        }
        const uint32_t mid = shaper.Split(b, e);
        const int32_t l = self(self, b, mid);
        const int32_t r = self(self, mid, e);
        crown[static_cast<size_t>(at)].left = l;
        crown[static_cast<size_t>(at)].right = r;
        return at;
    };
    makeCrown(makeCrown, 0, n);
    // The parts' nodes, part k's from place 2 x its first triangle on: one block of whole pages,
    // given back to the system when freed (a thread's own heap would keep them resident).
    ScratchVector<TreeShaper::Node> shaped(2 * total);
    struct Part {
        const TreeShaper::Node* nodes = nullptr;
        uint32_t size = 0;
    };
    std::vector<Part> parts(partRanges.size());
    auto shapePart = [&](int32_t k) {
        const auto [b, e] = partRanges[static_cast<size_t>(k)];
        Part& part = parts[static_cast<size_t>(k)];
        part.nodes = shaped.data() + 2 * static_cast<size_t>(b);
        shaper.Shape(b, e, shaped.data() + 2 * static_cast<size_t>(b), part.size);
    };
    if (parallel && parts.size() > 1)
        EnginePool().ParallelFor(static_cast<int32_t>(parts.size()), shapePart);
    else
        for (size_t k = 0; k < parts.size(); ++k)
            shapePart(static_cast<int32_t>(k));

    // Depth-first places: each crown node, then its left and right subtrees.
    std::vector<uint32_t> partAt(parts.size());
    std::vector<std::pair<uint32_t, uint32_t>> crownLinks; // (node, right child)
    uint32_t place = 0;
    size_t partIndex = 0;
    auto layout = [&](auto&& self, int32_t c) -> uint32_t {
        const CrownNode& cn = crown[static_cast<size_t>(c)];
        if (cn.left < 0) {
            const size_t k = partIndex++;
            partAt[k] = place;
            place += parts[k].size;
            return partAt[k];
        }
        const uint32_t at = place++;
        t.crown.push_back(at);
        crownLinks.push_back({at, 0});
        const size_t linkIndex = crownLinks.size() - 1;
        self(self, cn.left);
        crownLinks[linkIndex].second = self(self, cn.right);
        return at;
    };
    layout(layout, 0);
    t.nodes.resize(place);
    for (const auto& [at, right] : crownLinks)
        t.nodes[at] = Node{{0, 0, 0}, {0, 0, 0}, right, 0};
    t.parts.resize(parts.size());
    for (size_t k = 0; k < parts.size(); ++k)
        t.parts[k] = {partAt[k], parts[k].size};
    ForSlices(parts.size(), parallel && parts.size() > 1, [&](size_t b, size_t e) {
        for (size_t k = b; k < e; ++k) {
            for (size_t i = 0; i < parts[k].size; ++i) {
                const TreeShaper::Node s = parts[k].nodes[i];
                t.nodes[partAt[k] + i] =
                    Node{{0, 0, 0}, {0, 0, 0}, s.count == 0 ? s.link + partAt[k] : s.link, s.count};
            }
            parts[k] = {};
        }
    });
    t.tris.resize(total);
    ForSlices(total, parallel, [&](size_t b, size_t e) {
        for (size_t i = b; i < e; ++i)
            t.tris[i] = tris[order[i]];
    });
}

void PickTree::ShapeApart(Pending& p) {
    if (p.tris.empty()) {
        p.done.store(true);
        return;
    }
    // Centroids of the triangles' boxes.
    ScratchVector<float> centre(3 * p.tris.size());
    for (size_t i = 0; i < p.tris.size(); ++i)
        for (int a = 0; a < 3; ++a)
            centre[3 * i + static_cast<size_t>(a)] = 0.5f * p.boxes[6 * i + static_cast<size_t>(a)] +
                                                     0.5f * p.boxes[6 * i + 3 + static_cast<size_t>(a)];
    ScratchVector<uint32_t> order;
    Shape(p.tree, p.tris, centre, p.partSize, false, order);
    p.tree.cut = std::move(p.cut);
    // The boxes from the triangles' boxes, children after their parents.
    GroupTree& t = p.tree;
    for (size_t i = t.nodes.size(); i-- > 0;) {
        Node& n = t.nodes[i];
        if (n.count == 0) {
            UniteChildren(n, t.nodes[i + 1], t.nodes[n.link]);
            continue;
        }
        float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
        for (uint32_t k = n.link; k < n.link + n.count; ++k) {
            const float* b = &p.boxes[6 * static_cast<size_t>(order[k])];
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], b[a]);
                hi[a] = std::max(hi[a], b[3 + a]);
            }
        }
        std::copy_n(lo, 3, n.lo);
        std::copy_n(hi, 3, n.hi);
    }
    p.done.store(true);
}

struct PickTree::Ray {
    Vec3 o, d;
    double tMin = 0;
    const ViewTransform* view = nullptr;
    uint32_t under = 0;
    // The nearest drawn hit so far, and its distance (infinite for none).
    double* tBest = nullptr;
    Hit* best = nullptr;
};

namespace {

// Faults a block's pages in on the calling thread without writing to it, so another thread may
// fill it meanwhile. Only a block of whole pages (a mapped one) is asked for.
void Prefault(void* data, size_t bytes) {
#if defined(MADV_POPULATE_WRITE)
    if (bytes >= (size_t{1} << 20) && reinterpret_cast<uintptr_t>(data) % 4096 == 0)
        madvise(data, bytes, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)bytes;
#endif
}

} // namespace

size_t PickTree::Slices(size_t polygons) {
    return std::clamp<size_t>(polygons / 4096, 1, static_cast<size_t>(EnginePool().Size()) * 4);
}

void PickTree::PoolPass(const World& world, const std::vector<Pending*>& list, Pass pass, const Ray* ray) {
    if (list.empty())
        return;
    std::vector<uint32_t> slot(world.groups.size(), kNone);
    for (size_t k = 0; k < list.size(); ++k)
        if (list[k]->group < slot.size())
            slot[list[k]->group] = static_cast<uint32_t>(k);
    // Whether each group is drawn under the group to render, found once.
    std::vector<uint8_t> tested(list.size(), 0);
    if (ray)
        for (size_t k = 0; k < list.size(); ++k)
            tested[k] = GroupShown(world, list[k]->group, ray->under) ? 1 : 0;
    const size_t polys = world.polygons.size(), slices = Slices(polys);
    const TriangleRay triangleRay(ray ? ray->o : Vec3{}, ray ? ray->d : Vec3{1, 0, 0});
    if (pass == Pass::Count)
        for (Pending* p : list) {
            p->poolSize = polys;
            p->sliceTris.assign(slices, 0);
            p->sliceCut.assign(slices, 0);
        }
    struct Best {
        double t = INFINITY;
        uint32_t polygon = kNone;
    };
    std::vector<Best> bests(slices);
    EnginePool().ParallelFor(static_cast<int32_t>(slices), [&](int32_t s) {
        const size_t b = polys * static_cast<size_t>(s) / slices,
                     e = polys * static_cast<size_t>(s + 1) / slices;
        PolygonCut cut;
        Best best;
        for (size_t i = b; i < e; ++i) {
            const Polygon& poly = world.polygons[i];
            if (!(poly.flags & Polygon::kAlive) || poly.count < 3 || poly.group >= slot.size() ||
                slot[poly.group] == kNone)
                continue;
            const uint32_t k = slot[poly.group];
            Pending& p = *list[k];
            if (pass == Pass::Count) {
                p.sliceTris[static_cast<size_t>(s)] += poly.count - 2u;
                if (poly.count > 3)
                    p.sliceCut[static_cast<size_t>(s)] += poly.count - 2u;
            }
            if (pass != Pass::Write && !tested[k])
                continue;
            const std::vector<uint32_t>& corners = cut.Corners(world, poly);
            for (size_t q = 0; q < corners.size(); q += 3) {
                const Vec3 v[3] = {world.PointPos(poly.firstPoint + corners[q]),
                                   world.PointPos(poly.firstPoint + corners[q + 1]),
                                   world.PointPos(poly.firstPoint + corners[q + 2])};
                if (pass == Pass::Write) {
                    const uint32_t ti = p.sliceTris[static_cast<size_t>(s)]++;
                    if (poly.count == 3) {
                        p.tris[ti] = static_cast<uint32_t>(i);
                    } else {
                        const uint32_t ci = p.sliceCut[static_cast<size_t>(s)]++;
                        p.cut[ci] = {static_cast<uint32_t>(i),
                                     {static_cast<uint16_t>(corners[q]),
                                      static_cast<uint16_t>(corners[q + 1]),
                                      static_cast<uint16_t>(corners[q + 2])}};
                        p.tris[ti] = kCut | ci;
                    }
                    float* box = &p.boxes[6 * static_cast<size_t>(ti)];
                    for (int a = 0; a < 3; ++a) {
                        box[a] = Down(std::min({v[0][a], v[1][a], v[2][a]}));
                        box[3 + a] = Up(std::max({v[0][a], v[1][a], v[2][a]}));
                    }
                }
                if (tested[k]) {
                    const double t = triangleRay.Hit(v[0], v[1], v[2]);
                    if (t >= ray->tMin && t < best.t && Drawn(world, static_cast<uint32_t>(i), *ray->view))
                        best = {t, static_cast<uint32_t>(i)};
                }
            }
        }
        bests[static_cast<size_t>(s)] = best;
    });
    if (ray) {
        for (Pending* p : list)
            p->rayTested = true;
        for (const Best& b : bests)
            if (b.polygon != kNone && b.t < *ray->tBest) {
                *ray->tBest = b.t;
                ray->best->polygon = b.polygon;
                ray->best->t = b.t;
                ray->best->point = ray->o + ray->d * b.t;
            }
    }
}

void PickTree::Reserve(const World& world, const std::vector<uint32_t>& groups, const Ray* ray) {
    std::vector<Pending*> list;
    for (uint32_t g : groups) {
        pending_.push_back(std::make_unique<Pending>());
        pending_.back()->group = g;
        list.push_back(pending_.back().get());
        trees_[g] = GroupTree{};
    }
    PoolPass(world, list, Pass::Count, ray);
    for (size_t i = 0; i < pending_.size();) {
        Pending& p = *pending_[i];
        if (p.reserved && p.tris.empty() && !p.prefault.joinable() &&
            std::accumulate(p.sliceTris.begin(), p.sliceTris.end(), size_t{0}) < kDeferredTris) {
            // Small after all (its polygons have few triangles): built now.
            Rebuild(world, p.group, true);
            list.erase(std::find(list.begin(), list.end(), &p));
            pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
    for (Pending* p : list) {
        const size_t total = std::accumulate(p->sliceTris.begin(), p->sliceTris.end(), size_t{0});
        // Only mapped, not touched: a thread of its own faults the pages in while the picks go on.
        p->tris.resize(total);
        p->cut.resize(std::accumulate(p->sliceCut.begin(), p->sliceCut.end(), size_t{0}));
        p->boxes.resize(6 * total);
        p->prefault = std::thread([p] {
            Prefault(p->tris.data(), p->tris.size() * sizeof(uint32_t));
            Prefault(p->cut.data(), p->cut.size() * sizeof(Tri));
            Prefault(p->boxes.data(), p->boxes.size() * sizeof(float));
            p->prefaulted.store(true);
        });
    }
}

void PickTree::Snapshot(const World& world, const std::vector<Pending*>& list, const Ray* ray) {
    if (list.empty())
        return;
    // Counted again when the pool or the group changed since.
    std::vector<Pending*> recount;
    for (Pending* p : list) {
        if (p->prefault.joinable())
            p->prefault.join();
        if (p->edited || p->poolSize != world.polygons.size() ||
            p->sliceTris.size() != Slices(world.polygons.size()))
            recount.push_back(p);
    }
    PoolPass(world, recount, Pass::Count, nullptr);
    for (Pending* p : list) {
        auto startsOf = [](std::vector<uint32_t>& counts) {
            uint32_t sum = 0;
            for (uint32_t& n : counts) {
                const uint32_t k = n;
                n = sum;
                sum += k;
            }
            return sum;
        };
        const uint32_t sum = startsOf(p->sliceTris);
        p->tris.resize(sum);
        p->cut.resize(startsOf(p->sliceCut));
        p->boxes.resize(6 * static_cast<size_t>(sum));
    }
    PoolPass(world, list, Pass::Write, ray);
    const auto parts = static_cast<uint32_t>(EnginePool().Size() * 8);
    for (Pending* p : list) {
        p->reserved = false;
        p->partSize = std::max<uint32_t>(1024, static_cast<uint32_t>(p->tris.size()) / parts);
        p->worker = std::thread([p] { ShapeApart(*p); });
    }
}

void PickTree::Scan(const World& world, const Ray& ray) {
    std::vector<Pending*> list;
    for (const auto& p : pending_) {
        if (!p->rayTested)
            list.push_back(p.get());
        p->rayTested = false;
    }
    PoolPass(world, list, Pass::Scan, &ray);
    for (const auto& p : pending_)
        p->rayTested = false;
}

bool PickTree::Adopt(World& world, const Ray* ray) {
    if (pending_.empty())
        return false;
    const GeometryEdits& edits = world.EditsFor(EditSlot::Pick);
    const auto groupCount = static_cast<uint32_t>(world.groups.size());
    // The world replaced: what was read of it goes.
    if (edits.all) {
        for (const auto& p : pending_) {
            if (p->prefault.joinable())
                p->prefault.join();
            if (p->worker.joinable())
                p->worker.join();
        }
        pending_.clear();
        return false;
    }
    std::vector<uint8_t> touched(groupCount, 0);
    for (uint32_t g : edits.groups)
        if (g < groupCount)
            touched[g] = 1;
    for (uint32_t p : edits.polygons)
        if (p < world.polygons.size() && world.polygons[p].group < groupCount)
            touched[world.polygons[p].group] = 1;
    // A reserved group is read once its pages are in, or at once when it was edited (what it
    // reads then is the group as edited) or when a query other than a pick waits.
    std::vector<Pending*> read;
    for (const auto& p : pending_) {
        const bool edited = p->group < groupCount && touched[p->group];
        p->edited = p->edited || edited;
        if (p->reserved && (!ray || edited || p->prefaulted.load()))
            read.push_back(p.get());
    }
    Snapshot(world, read, ray);
    // A tree being shaped is taken once done, or waited for when its group was edited (the edit
    // applies to the tree as read) or for a query other than a pick.
    bool took = false;
    for (size_t i = 0; i < pending_.size();) {
        Pending& p = *pending_[i];
        const bool edited =
            p.group < groupCount && touched[p.group] && std::find(read.begin(), read.end(), &p) == read.end();
        if (p.reserved || (!p.done.load() && ray && !edited)) {
            ++i;
            continue;
        }
        p.worker.join();
        const uint32_t leaf = trees_[p.group].topLeaf;
        trees_[p.group] = std::move(p.tree);
        trees_[p.group].topLeaf = leaf;
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
        took = true;
    }
    return took;
}

void PickTree::RefitNode(const World& world, GroupTree& t, uint32_t i) {
    Node& n = t.nodes[i];
    if (n.count == 0) {
        UniteChildren(n, t.nodes[i + 1], t.nodes[n.link]);
        return;
    }
    double lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (uint32_t k = n.link; k < n.link + n.count; ++k) {
        const Tri tr = TriOf(t, t.tris[k]);
        const uint32_t first = world.polygons[tr.polygon].firstPoint;
        for (uint16_t c : tr.corner) {
            const double* v = world.points[first + c].xyz;
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], v[a]);
                hi[a] = std::max(hi[a], v[a]);
            }
        }
    }
    for (int a = 0; a < 3; ++a) {
        n.lo[a] = Down(lo[a]);
        n.hi[a] = Up(hi[a]);
    }
}

void PickTree::RefitRange(const World& world, GroupTree& t, uint32_t first, uint32_t count) {
    // Children lie after their parent, so a backward sweep meets them first.
    for (uint32_t i = first + count; i-- > first;)
        RefitNode(world, t, i);
}

void PickTree::Refit(const World& world, GroupTree& t, bool parallel) const {
    if (parallel && t.parts.size() > 1)
        EnginePool().ParallelFor(static_cast<int32_t>(t.parts.size()), [&](int32_t k) {
            RefitRange(world, t, t.parts[static_cast<size_t>(k)].first,
                       t.parts[static_cast<size_t>(k)].second);
        });
    else
        for (const auto& [first, count] : t.parts)
            RefitRange(world, t, first, count);
    for (auto it = t.crown.rbegin(); it != t.crown.rend(); ++it)
        RefitNode(world, t, *it);
}

bool PickTree::Retriangulate(const World& world, uint32_t group, const uint32_t* edited, size_t count) {
    GroupTree& t = trees_[group];
    // The tree's triangles of the edited polygons, by polygon.
    std::vector<std::pair<uint32_t, uint32_t>> found;
    for (uint32_t i = 0; i < t.tris.size(); ++i)
        if (const uint32_t polygon = TriOf(t, t.tris[i]).polygon;
            world.PolygonEdited(polygon, EditSlot::Pick))
            found.push_back({polygon, i});
    std::sort(found.begin(), found.end());
    PolygonCut cut;
    for (size_t k = 0; k < count; ++k) {
        const Polygon& p = world.polygons[edited[k]];
        const auto run =
            std::equal_range(found.begin(), found.end(), std::pair<uint32_t, uint32_t>{edited[k], 0},
                             [](const auto& a, const auto& b) { return a.first < b.first; });
        const size_t have = static_cast<size_t>(run.second - run.first);
        // A point added changes the number of triangles: the tree no longer fits.
        if (have != (p.count >= 3 ? p.count - 2u : 0u))
            return false;
        // A polygon of three points is cut the one way.
        if (have == 0 || p.count == 3)
            continue;
        const std::vector<uint32_t>& c = cut.Corners(world, p);
        size_t j = 0;
        for (auto it = run.first; it != run.second; ++it, j += 3)
            for (int q = 0; q < 3; ++q)
                t.cut[t.tris[it->second] & ~kCut].corner[q] =
                    static_cast<uint16_t>(c[j + static_cast<size_t>(q)]);
    }
    return true;
}

void PickTree::BuildTop() {
    top_.clear();
    topRefits_ = 0;
    std::vector<uint32_t> items;
    for (uint32_t g = 0; g < trees_.size(); ++g) {
        trees_[g].topLeaf = kNone;
        if (!trees_[g].nodes.empty())
            items.push_back(g);
    }
    if (items.empty())
        return;
    auto centre = [&](uint32_t g, int a) {
        const Node& r = trees_[g].nodes[0];
        return 0.5f * r.lo[a] + 0.5f * r.hi[a];
    };
    top_.reserve(2 * items.size());
    auto shape = [&](auto&& self, uint32_t b, uint32_t e, uint32_t parent) -> uint32_t {
        const auto at = static_cast<uint32_t>(top_.size());
        top_.push_back(TopNode{{0, 0, 0}, {0, 0, 0}, 0, 0, parent});
        if (e - b == 1) {
            top_[at].link = items[b];
            top_[at].count = 1;
            trees_[items[b]].topLeaf = at;
            return at;
        }
        float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
        for (uint32_t i = b; i < e; ++i)
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], centre(items[i], a));
                hi[a] = std::max(hi[a], centre(items[i], a));
            }
        int axis = 0;
        for (int a = 1; a < 3; ++a)
            if (hi[a] - lo[a] > hi[axis] - lo[axis])
                axis = a;
        const uint32_t mid = b + (e - b) / 2;
        std::nth_element(items.begin() + b, items.begin() + mid, items.begin() + e,
                         [&](uint32_t x, uint32_t y) { return centre(x, axis) < centre(y, axis); });
        self(self, b, mid, at);
        top_[at].link = self(self, mid, e, at);
        return at;
    };
    shape(shape, 0, static_cast<uint32_t>(items.size()), kNone);
    for (size_t i = top_.size(); i-- > 0;) {
        TopNode& n = top_[i];
        const float* lo = n.count ? trees_[n.link].nodes[0].lo : top_[i + 1].lo;
        const float* hi = n.count ? trees_[n.link].nodes[0].hi : top_[i + 1].hi;
        std::copy_n(lo, 3, n.lo);
        std::copy_n(hi, 3, n.hi);
        if (n.count == 0)
            for (int a = 0; a < 3; ++a) {
                n.lo[a] = std::min(n.lo[a], top_[n.link].lo[a]);
                n.hi[a] = std::max(n.hi[a], top_[n.link].hi[a]);
            }
    }
}

void PickTree::RefitTop(const std::vector<uint32_t>& groups) {
    topRefits_ += groups.size();
    auto unite = [&](TopNode& n, uint32_t i) { UniteChildren(n, top_[i + 1], top_[n.link]); };
    for (uint32_t g : groups) {
        const GroupTree& t = trees_[g];
        if (t.topLeaf == kNone)
            continue;
        std::copy_n(t.nodes[0].lo, 3, top_[t.topLeaf].lo);
        std::copy_n(t.nodes[0].hi, 3, top_[t.topLeaf].hi);
    }
    if (groups.size() * 16 > top_.size()) {
        for (size_t i = top_.size(); i-- > 0;)
            if (top_[i].count == 0)
                unite(top_[i], static_cast<uint32_t>(i));
        return;
    }
    for (uint32_t g : groups)
        for (uint32_t i = trees_[g].topLeaf == kNone ? kNone : top_[trees_[g].topLeaf].parent; i != kNone;
             i = top_[i].parent)
            unite(top_[i], i);
}

void PickTree::Update(World& world) {
    UpdateFor(world, nullptr);
}

void PickTree::UpdateFor(World& world, const Ray* ray) {
    const GeometryEdits& edits = world.EditsFor(EditSlot::Pick);
    const auto groupCount = static_cast<uint32_t>(world.groups.size());
    const bool adopted = Adopt(world, ray);
    if (!edits.all && edits.groups.empty() && edits.polygons.empty()) {
        if (adopted)
            BuildTop();
        return;
    }
    // The groups still pending were read as they are now, or are untouched since.
    std::vector<uint8_t> apart(groupCount, 0);
    for (const auto& p : pending_)
        if (p->group < groupCount)
            apart[p->group] = 1;
    if (edits.all)
        trees_.clear();
    trees_.resize(std::max<size_t>(trees_.size(), groupCount));
    work_.assign(trees_.size(), 0);
    bool topRebuild = edits.all || adopted;
    std::vector<std::pair<uint32_t, uint32_t>> pointEdits; // (group, polygon)
    if (edits.all) {
        for (uint32_t g = 1; g < groupCount; ++g)
            if (world.groups[g].alive && world.groups[g].firstPoly != kNone)
                work_[g] = kRebuild;
    } else {
        for (uint32_t g : edits.groups) {
            if (g >= groupCount || apart[g])
                continue;
            const uint8_t how = world.GroupEdits(g, EditSlot::Pick);
            // No bits: the group was deleted (and perhaps made anew) since it was listed.
            work_[g] |= (how == 0 || (how & Group::kMembersEdited)) ? kRebuild : kRefit;
        }
        for (uint32_t p : edits.polygons) {
            if (p >= world.polygons.size() || !world.PolygonEdited(p, EditSlot::Pick))
                continue;
            const uint32_t g = world.polygons[p].group;
            if (g == kNone || g >= groupCount || apart[g])
                continue;
            work_[g] |= kRetriangulate;
            pointEdits.push_back({g, p});
        }
    }
    std::sort(pointEdits.begin(), pointEdits.end());
    pointEdits.erase(std::unique(pointEdits.begin(), pointEdits.end()), pointEdits.end());
    std::vector<uint32_t> polys;
    for (size_t i = 0; i < pointEdits.size();) {
        const uint32_t g = pointEdits[i].first;
        polys.clear();
        for (; i < pointEdits.size() && pointEdits[i].first == g; ++i)
            polys.push_back(pointEdits[i].second);
        if (!(work_[g] & kRebuild) && !Retriangulate(world, g, polys.data(), polys.size()))
            work_[g] |= kRebuild;
    }

    // Big groups use every thread on their own; the others are shared out, largest first.
    std::vector<uint32_t> changed, big, defer;
    std::vector<std::pair<size_t, uint32_t>> small;
    for (uint32_t g = 1; g < work_.size(); ++g) {
        if (!work_[g])
            continue;
        changed.push_back(g);
        // A pick leaves a group that may be big to a pending build, which counts its triangles
        // on the way (and builds a small one at once): the walk of a big group's list would be
        // a good part of the pick.
        if (ray && (work_[g] & kRebuild) && OwnPolygons(world, g) >= kDeferredPolygons) {
            defer.push_back(g);
            continue;
        }
        size_t size = trees_[g].tris.size();
        if (work_[g] & kRebuild) {
            size = 0;
            for (uint32_t p = world.groups[g].firstPoly; p != kNone; p = world.polygons[p].next)
                size += world.polygons[p].count;
        }
        if (size >= kParallelTris)
            big.push_back(g);
        else
            small.push_back({size, g});
    }
    for (uint32_t g : big) {
        if (work_[g] & kRebuild)
            Rebuild(world, g, true);
        else
            Refit(world, trees_[g], true);
    }
    std::sort(small.begin(), small.end(), std::greater<>());
    EnginePool().ParallelFor(static_cast<int32_t>(small.size()), [&](int32_t k) {
        const uint32_t g = small[static_cast<size_t>(k)].second;
        if (work_[g] & kRebuild)
            Rebuild(world, g, false);
        else
            Refit(world, trees_[g], false);
    });

    if (!defer.empty()) {
        Reserve(world, defer, ray);
        topRebuild = true;
    }
    for (uint32_t g : changed)
        if ((trees_[g].topLeaf != kNone) == trees_[g].nodes.empty())
            topRebuild = true;
    if (topRebuild || topRefits_ + changed.size() > top_.size())
        BuildTop();
    else
        RefitTop(changed);
    world.TakeEdits(EditSlot::Pick);
}

bool PickTree::GroupShown(const World& world, uint32_t group, uint32_t under) {
    bool inside = under == 0;
    for (uint32_t g = group; g != 0 && g != kNone; g = world.groups[g].father) {
        if (world.groups[g].disabled)
            return false;
        inside = inside || g == under;
    }
    return inside;
}

bool PickTree::Drawn(const World& world, uint32_t pi, const ViewTransform& view) const {
    const Polygon& p = world.polygons[pi];
    if (p.flags & Polygon::kDisabled)
        return false;
    // The renderer's culling test, so a pick never finds a face the picture does not show.
    const Vec3 front = world.NewellNormal(p) * -1.0;
    if (view.Perspective())
        return Dot(front, view.Eye() - world.PointPos(p.firstPoint)) > 0;
    return view.ToCamera(view.Eye() + front).x - view.ToCamera(view.Eye()).x < 0;
}

template <class Accept, class Visit>
bool PickTree::Walk(const Vec3& o, const Vec3& d, double tMin, const double& tMax, Scratch& scratch,
                    Accept&& accept, Visit&& visit) const {
    if (top_.empty())
        return false;
    const double inv[3] = {1.0 / d.x, 1.0 / d.y, 1.0 / d.z};
    auto enter = [&](const float* lo, const float* hi) {
        double t0 = tMin, t1 = tMax;
        for (int a = 0; a < 3; ++a) {
            double ta = (lo[a] - o[a]) * inv[a], tb = (hi[a] - o[a]) * inv[a];
            if (ta > tb)
                std::swap(ta, tb);
            if (std::isnan(ta) || std::isnan(tb)) // ray on a slab plane with a zero direction
                continue;
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
        }
        return t0 <= t1 ? t0 : INFINITY;
    };
    // Pushes the two children of an inner node, the nearer last so it is visited first.
    auto pushChildren = [&](std::vector<uint32_t>& stack, uint32_t l, uint32_t r, double tl, double tr) {
        if (tl <= tr) {
            if (tr != INFINITY)
                stack.push_back(r);
            if (tl != INFINITY)
                stack.push_back(l);
        } else {
            if (tl != INFINITY)
                stack.push_back(l);
            stack.push_back(r);
        }
    };
    std::vector<uint32_t>& topStack = scratch.topStack;
    std::vector<uint32_t>& stack = scratch.stack;
    topStack.assign(1, 0);
    while (!topStack.empty()) {
        const uint32_t ti = topStack.back();
        topStack.pop_back();
        const TopNode& n = top_[ti];
        if (enter(n.lo, n.hi) == INFINITY)
            continue;
        if (n.count == 0) {
            const TopNode& l = top_[ti + 1];
            const TopNode& r = top_[n.link];
            pushChildren(topStack, ti + 1, n.link, enter(l.lo, l.hi), enter(r.lo, r.hi));
            continue;
        }
        const uint32_t g = n.link;
        if (!accept(g))
            continue;
        const GroupTree& t = trees_[g];
        stack.assign(1, 0);
        while (!stack.empty()) {
            const uint32_t i = stack.back();
            stack.pop_back();
            const Node& m = t.nodes[i];
            if (enter(m.lo, m.hi) == INFINITY)
                continue;
            if (m.count == 0) {
                const Node& l = t.nodes[i + 1];
                const Node& r = t.nodes[m.link];
                pushChildren(stack, i + 1, m.link, enter(l.lo, l.hi), enter(r.lo, r.hi));
                continue;
            }
            for (uint32_t k = m.link; k < m.link + m.count; ++k)
                if (visit(TriOf(t, t.tris[k])))
                    return true;
        }
    }
    return false;
}

PickTree::Hit PickTree::Pick(World& world, const ViewTransform& view, int32_t x, int32_t y,
                             int32_t groupToRender) {
    Hit best;
    uint32_t under = 0;
    if (groupToRender != 0) {
        under = world.GroupIndex(groupToRender);
        if (under == kNone)
            return best;
    }
    Vec3 o, d;
    view.RayThrough(x, y, o, d);
    // d has a view component of 1, so t is the depth in front of the eye.
    const double tMin = view.Near();
    double tBest = INFINITY;
    const Ray ray{o, d, tMin, &view, under, &tBest, &best};
    const TriangleRay tri(o, d);
    // Groups whose trees are not there yet are tested triangle by triangle; those read just now
    // had the ray tested as they were read.
    UpdateFor(world, &ray);
    Scan(world, ray);
    Walk(
        o, d, tMin, tBest, scratch_, [&](uint32_t g) { return GroupShown(world, g, under); },
        [&](const Tri& tr) {
            const Polygon& p = world.polygons[tr.polygon];
            const double t = tri.Hit(world.PointPos(p.firstPoint + tr.corner[0]),
                                     world.PointPos(p.firstPoint + tr.corner[1]),
                                     world.PointPos(p.firstPoint + tr.corner[2]));
            if (t >= tMin && t < tBest && Drawn(world, tr.polygon, view)) {
                tBest = t;
                best.polygon = tr.polygon;
                best.t = t;
                best.point = o + d * t;
            }
            return false;
        });
    return best;
}

namespace {

// A shadow ray's box test with what every box shares worked out once: the inverse direction and,
// per axis, which side of a box the ray meets first. Enters the same boxes as Walk's test: a
// direction component of 0 gives an infinite inverse, and an origin on that slab's plane then
// gives a NaN that the comparisons pass over, as Walk skips the axis.
struct ShadowRay {
    double o[3], inv[3], tMin, tMax;
    int nearHi[3]; // 1 when the ray meets the box's high side first

    ShadowRay(const Vec3& origin, const Vec3& d, double t0, double t1) : tMin(t0), tMax(t1) {
        const double dir[3] = {d.x, d.y, d.z};
        for (int a = 0; a < 3; ++a) {
            o[a] = origin[a];
            inv[a] = 1.0 / dir[a];
            nearHi[a] = std::signbit(inv[a]) ? 1 : 0;
        }
    }
    // The distance where the ray enters the box [lo, hi] within [tMin, tMax], or INFINITY.
    double Enter(const float* lo, const float* hi) const {
        const float* side[2] = {lo, hi};
        double t0 = tMin, t1 = tMax;
        for (int a = 0; a < 3; ++a) {
            const double tn = (side[nearHi[a]][a] - o[a]) * inv[a];
            const double tf = (side[1 - nearHi[a]][a] - o[a]) * inv[a];
            t0 = tn > t0 ? tn : t0;
            t1 = tf < t1 ? tf : t1;
        }
        return t0 <= t1 ? t0 : INFINITY;
    }
};

} // namespace

bool PickTree::Blocked(const World& world, const Vec3& o, const Vec3& d, double tMin, double tMax,
                       uint32_t skip, Scratch& scratch, Tri* last) const {
    // Any hit ends the walk, so no box is looked at twice: a child is tested once, before it is
    // entered, the nearer child entered at once and the farther one kept for later.
    if (top_.empty())
        return false;
    const ShadowRay ray(o, d, tMin, tMax);
    const TriangleRay tri(o, d);
    const Polygon* polygons = world.polygons.data();
    auto hits = [&](const Tri& tr) {
        if (tr.polygon == skip)
            return false;
        const Polygon& p = polygons[tr.polygon];
        if (p.flags & Polygon::kDisabled)
            return false;
        const double t =
            tri.Hit(world.PointPos(p.firstPoint + tr.corner[0]), world.PointPos(p.firstPoint + tr.corner[1]),
                    world.PointPos(p.firstPoint + tr.corner[2]));
        return t > tMin && t < tMax;
    };
    // Walks from box `first` (entered) down the nodes of `nodes`, calling leaf(node) at the leaves;
    // true as soon as a leaf says so.
    // The stack is the scratch's memory used as a plain array, grown when a tree is deeper than
    // it: a vector's own push and pop checked its room at every node.
    auto walk = [&ray](const auto* nodes, uint32_t first, std::vector<uint32_t>& stack, auto&& leaf) {
        if (stack.size() < 64)
            stack.resize(64);
        uint32_t* kept = stack.data();
        size_t held = 0;
        auto push = [&](uint32_t node) {
            if (held == stack.size()) {
                stack.resize(2 * held);
                kept = stack.data();
            }
            kept[held++] = node;
        };
        uint32_t i = first;
        for (;;) {
            const auto& n = nodes[i];
            if (n.count != 0) {
                if (leaf(n))
                    return true;
            } else {
                const auto &l = nodes[i + 1], &r = nodes[n.link];
                const double tl = ray.Enter(l.lo, l.hi), tr = ray.Enter(r.lo, r.hi);
                if (tl != INFINITY || tr != INFINITY) {
                    if (tl == INFINITY) {
                        i = n.link;
                    } else if (tr == INFINITY) {
                        i = i + 1;
                    } else if (tl <= tr) {
                        push(n.link);
                        i = i + 1;
                    } else {
                        push(i + 1);
                        i = n.link;
                    }
                    continue;
                }
            }
            if (held == 0)
                return false;
            i = kept[--held];
        }
    };
    if (ray.Enter(top_[0].lo, top_[0].hi) == INFINITY)
        return false;
    if (last && last->polygon != kNone && hits(*last))
        return true;
    return walk(top_.data(), 0, scratch.topStack, [&](const TopNode& leaf) {
        const uint32_t g = leaf.link;
        if (!GroupShown(world, g, 0))
            return false;
        const GroupTree& t = trees_[g];
        if (t.nodes.empty() || ray.Enter(t.nodes[0].lo, t.nodes[0].hi) == INFINITY)
            return false;
        const uint32_t* tris = t.tris.data();
        return walk(t.nodes.data(), 0, scratch.stack, [&](const Node& m) {
            for (uint32_t k = m.link; k < m.link + m.count; ++k)
                if (const Tri tr = TriOf(t, tris[k]); hits(tr)) {
                    if (last)
                        *last = tr;
                    return true;
                }
            return false;
        });
    });
}

void PickTree::Cross(World& world, const Vec3& o, const Vec3& d, double tMin, double tMax, bool nearestOnly,
                     const std::function<bool(uint32_t)>& group, const std::function<bool(uint32_t)>& polygon,
                     std::vector<Crossing>& out) {
    out.clear();
    Update(world);
    double reach = tMax;
    const TriangleRay tri(o, d);
    Walk(
        o, d, tMin, reach, scratch_, [&](uint32_t g) { return GroupShown(world, g, 0) && group(g); },
        [&](const Tri& tr) {
            const Polygon& p = world.polygons[tr.polygon];
            if (p.flags & Polygon::kDisabled)
                return false;
            const double t = tri.Hit(world.PointPos(p.firstPoint + tr.corner[0]),
                                     world.PointPos(p.firstPoint + tr.corner[1]),
                                     world.PointPos(p.firstPoint + tr.corner[2]));
            if (!(t > tMin && t <= reach) || !polygon(tr.polygon))
                return false;
            if (nearestOnly) {
                out.assign(1, {tr.polygon, t});
                reach = t;
            } else {
                out.push_back({tr.polygon, t});
            }
            return false;
        });
    // A polygon met in two of its triangles (on their shared edge) counts once, at its nearest.
    std::sort(out.begin(), out.end(), [](const Crossing& a, const Crossing& b) {
        return a.polygon != b.polygon ? a.polygon < b.polygon : a.t < b.t;
    });
    out.erase(std::unique(out.begin(), out.end(),
                          [](const Crossing& a, const Crossing& b) { return a.polygon == b.polygon; }),
              out.end());
    std::sort(out.begin(), out.end(), [](const Crossing& a, const Crossing& b) { return a.t < b.t; });
}

PickTree::Hit PickTree::Nearest(World& world, const Vec3& o, const Vec3& d, double tMin, double tMax) {
    Update(world);
    Hit best;
    double tBest = tMax;
    const TriangleRay tri(o, d);
    Walk(
        o, d, tMin, tBest, scratch_, [&](uint32_t g) { return GroupShown(world, g, 0); },
        [&](const Tri& tr) {
            const Polygon& p = world.polygons[tr.polygon];
            if (p.flags & Polygon::kDisabled)
                return false;
            const double t = tri.Hit(world.PointPos(p.firstPoint + tr.corner[0]),
                                     world.PointPos(p.firstPoint + tr.corner[1]),
                                     world.PointPos(p.firstPoint + tr.corner[2]));
            if (t > tMin && t < tBest) {
                tBest = t;
                best.polygon = tr.polygon;
                best.t = t;
                best.point = o + d * t;
            }
            return false;
        });
    return best;
}

} // namespace kestrom
