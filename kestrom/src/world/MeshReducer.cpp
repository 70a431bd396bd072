/*
 * Simplifies a triangle list in place by repeatedly merging one vertex into a neighbour. Corners
 * are first welded into shared vertices, then planes are summed into each vertex's quadric, and
 * every edge is queued by its error. The main loop pops the cheapest edge, drops it if either end
 * has changed or the merge would damage the mesh, and otherwise contracts it and queues the
 * survivor's edges again. Triangles are only marked dead on the way and are compacted at the end,
 * so their indices stay valid throughout.
 */
#include "world/MeshReducer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <queue>
#include <tuple>
#include <unordered_map>

namespace kestrom {

namespace {

// A symmetric 4 x 4 matrix by its upper triangle.
struct Quadric {
    // Row by row: xx, xy, xz, xd, yy, yz, yd, zz, zd, dd. AddPlane and At must walk it in this
    // same order.
    std::array<double, 10> q{};

    void AddPlane(const Vec3& n, double d, double w) {
        const double p[4] = {n.x, n.y, n.z, d};
        int k = 0;
        for (int i = 0; i < 4; ++i)
            for (int j = i; j < 4; ++j)
                q[k++] += w * p[i] * p[j];
    }
    void Add(const Quadric& o) {
        for (int i = 0; i < 10; ++i)
            q[i] += o.q[i];
    }
    // Gives the weighted sum of squared distances from v to the planes added. Off-diagonal terms
    // count twice because only one half is stored. For the plane z = 0 with weight 2, a point at z
    // = 3 gives 2 * 3 * 3 = 18.
    double At(const Vec3& v) const {
        const double p[4] = {v.x, v.y, v.z, 1};
        double s = 0;
        int k = 0;
        for (int i = 0; i < 4; ++i)
            for (int j = i; j < 4; ++j)
                s += (i == j ? 1 : 2) * q[k++] * p[i] * p[j];
        return s;
    }
};

struct Vertex {
    Vec3 pos;
    Quadric quadric;
    std::vector<uint32_t> triangles;
    // Raised whenever this vertex absorbs another. A queued candidate that carries an older stamp
    // was priced with an outdated quadric and is ignored.
    uint32_t stamp = 0;
    bool alive = true;
};

struct Candidate {
    double cost;
    uint32_t gone, kept;
    uint32_t goneStamp, keptStamp;
    bool operator>(const Candidate& o) const { return cost > o.cost; }
};

Vec3 PosOf(const MeshReducer::Corner& c) {
    return Load3(c.point.pt.xyz);
}

// Compares exactly, without tolerance: the slightest difference in bitmap coordinates makes the
// edge a seam.
bool SameSurface(const MeshReducer::Triangle& a, int ia, const MeshReducer::Triangle& b, int ib) {
    return a.material == b.material && a.c[ia].point.pt.uv[0] == b.c[ib].point.pt.uv[0] &&
           a.c[ia].point.pt.uv[1] == b.c[ib].point.pt.uv[1];
}

class Reducer {
public:
    explicit Reducer(std::vector<MeshReducer::Triangle>& t)
        : tris_(t), triV_(t.size()), triAlive_(t.size(), true) {}

    // Returns the contractions made, not the triangles removed. An inner edge takes two triangles
    // with it, so 100 triangles with a target of 99 can end at 98.
    size_t Run(size_t target) {
        Weld();
        Quadrics();
        for (uint32_t v = 0; v < verts_.size(); ++v)
            for (uint32_t n : Neighbours(v))
                if (v < n)
                    Push(v, n);
        size_t alive = tris_.size(), done = 0;
        while (alive > target && !heap_.empty()) {
            const Candidate c = heap_.top();
            heap_.pop();
            // The heap cannot delete or reprice entries, so outdated ones are weeded out here.
            // Allowed comes last because it is the costly test and needs both vertices alive.
            if (!verts_[c.gone].alive || !verts_[c.kept].alive || verts_[c.gone].stamp != c.goneStamp ||
                verts_[c.kept].stamp != c.keptStamp || !Allowed(c.gone, c.kept))
                continue;
            alive -= Contract(c.gone, c.kept);
            ++done;
            // The new stamp has voided all queued edges of the survivor, so each must be queued
            // again, including any refused before.
            for (uint32_t n : Neighbours(c.kept))
                Push(c.kept, n);
        }
        // Keep the living triangles, in their first order.
        std::vector<MeshReducer::Triangle> out;
        out.reserve(alive);
        for (size_t t = 0; t < tris_.size(); ++t)
            if (triAlive_[t])
                out.push_back(tris_[t]);
        tris_.swap(out);
        return done;
    }

private:
    // Joins corners whose positions are exactly equal. Afterwards triV_ holds the connectivity,
    // while tris_ still holds each corner's own bitmap coordinates and normal.
    void Weld() {
        std::map<std::tuple<double, double, double>, uint32_t> at;
        for (size_t t = 0; t < tris_.size(); ++t)
            for (int k = 0; k < 3; ++k) {
                const Vec3 p = PosOf(tris_[t].c[k]);
                const auto [it, fresh] =
                    at.try_emplace({p.x, p.y, p.z}, static_cast<uint32_t>(verts_.size()));
                if (fresh) {
                    verts_.emplace_back();
                    verts_.back().pos = p;
                }
                triV_[t][k] = it->second;
                verts_[it->second].triangles.push_back(static_cast<uint32_t>(t));
            }
    }

    void Quadrics() {
        // Edges by their two vertices: the triangles and corners along each.
        std::map<std::pair<uint32_t, uint32_t>, std::vector<std::pair<uint32_t, int>>> edges;
        double scale = 0;
        for (size_t t = 0; t < tris_.size(); ++t) {
            const Vec3 a = verts_[triV_[t][0]].pos, b = verts_[triV_[t][1]].pos, c = verts_[triV_[t][2]].pos;
            const Vec3 n = Cross(b - a, c - a);
            const double area = Length(n) / 2;
            scale = std::max(scale, area);
            // A triangle without area has no plane to add, but its edges are still recorded below
            // and count when borders are looked for.
            if (area > 0) {
                const Vec3 u = Normalized(n);
                Quadric q;
                q.AddPlane(u, -Dot(u, a), area);
                for (int k = 0; k < 3; ++k)
                    verts_[triV_[t][k]].quadric.Add(q);
            }
            for (int k = 0; k < 3; ++k) {
                const uint32_t v0 = triV_[t][k], v1 = triV_[t][(k + 1) % 3];
                edges[{std::min(v0, v1), std::max(v0, v1)}].emplace_back(static_cast<uint32_t>(t), k);
            }
        }
        for (const auto& [ends, along] : edges) {
            // One triangle along the edge means an open outline, three or more a branching; both
            // are held in place like a seam.
            bool border = along.size() != 2;
            if (!border) {
                // A seam: the corners at either end differ in surface or bitmap coordinates.
                const auto [t0, k0] = along[0];
                const auto [t1, k1] = along[1];
                for (uint32_t v : {ends.first, ends.second}) {
                    // Edge k runs from corner k to the next one, and the two triangles may run
                    // along it in opposite directions, so the corner at v is looked up in each
                    // separately.
                    const int i0 = triV_[t0][k0] == v ? k0 : (k0 + 1) % 3;
                    const int i1 = triV_[t1][k1] == v ? k1 : (k1 + 1) % 3;
                    border = border || !SameSurface(tris_[t0], i0, tris_[t1], i1);
                }
            }
            if (!border)
                continue;
            const Vec3 a = verts_[ends.first].pos, b = verts_[ends.second].pos;
            const uint32_t t = along[0].first;
            const Vec3 fn = Cross(verts_[triV_[t][1]].pos - verts_[triV_[t][0]].pos,
                                  verts_[triV_[t][2]].pos - verts_[triV_[t][0]].pos);
            // This direction lies in the first triangle's plane, square to the edge. Its plane
            // contains the edge, so sliding along the edge costs nothing and leaving it sideways
            // costs much.
            const Vec3 across = Normalized(Cross(b - a, fn));
            if (Length(across) == 0)
                continue;
            Quadric q;
            // The weight is at least 1000 times the largest triangle area, so a border outweighs
            // ordinary surface planes. With a largest area of 2 and an edge of length 3, it is
            // 1000 * 9.
            q.AddPlane(across, -Dot(across, a), 1000 * std::max(scale, Dot(b - a, b - a)));
            verts_[ends.first].quadric.Add(q);
            verts_[ends.second].quadric.Add(q);
        }
    }

    std::vector<uint32_t> Neighbours(uint32_t v) const {
        std::vector<uint32_t> n;
        for (uint32_t t : verts_[v].triangles)
            for (uint32_t w : triV_[t])
                if (w != v)
                    n.push_back(w);
        std::sort(n.begin(), n.end());
        n.erase(std::unique(n.begin(), n.end()), n.end());
        return n;
    }

    // Prices the edge by the summed quadric at both ends and takes the cheaper end as the final
    // place; no new position is computed. On a tie, a is kept.
    void Push(uint32_t a, uint32_t b) {
        Quadric q = verts_[a].quadric;
        q.Add(verts_[b].quadric);
        const double ca = q.At(verts_[a].pos), cb = q.At(verts_[b].pos);
        // The vertex that keeps its place is the one where the error is smaller.
        const uint32_t kept = ca <= cb ? a : b, gone = kept == a ? b : a;
        heap_.push({std::min(ca, cb), gone, kept, verts_[gone].stamp, verts_[kept].stamp});
    }

    // Tells whether the merge leaves the mesh sound. It depends on the neighbourhood at this
    // moment, so it is asked when a candidate is popped, not when it is pushed.
    bool Allowed(uint32_t gone, uint32_t kept) const {
        // Link condition: the vertices next to both are exactly the far corners of the
        // triangles along the edge.
        std::vector<uint32_t> far;
        size_t shared = 0;
        for (uint32_t t : verts_[gone].triangles)
            if (std::find(triV_[t].begin(), triV_[t].end(), kept) != triV_[t].end()) {
                ++shared;
                for (uint32_t w : triV_[t])
                    if (w != gone && w != kept)
                        far.push_back(w);
            }
        if (shared == 0)
            return false;
        std::sort(far.begin(), far.end());
        const std::vector<uint32_t> ng = Neighbours(gone), nk = Neighbours(kept);
        std::vector<uint32_t> both;
        std::set_intersection(ng.begin(), ng.end(), nk.begin(), nk.end(), std::back_inserter(both));
        // The intersection lists a common neighbour once, so two triangles along the edge with the
        // same far corner also fail here.
        if (both != far)
            return false;
        // No remaining triangle of `gone` may turn over or lose its area.
        for (uint32_t t : verts_[gone].triangles) {
            if (std::find(triV_[t].begin(), triV_[t].end(), kept) != triV_[t].end())
                continue;
            Vec3 p[3], q[3];
            for (int k = 0; k < 3; ++k) {
                p[k] = verts_[triV_[t][k]].pos;
                q[k] = triV_[t][k] == gone ? verts_[kept].pos : p[k];
            }
            const Vec3 before = Cross(p[1] - p[0], p[2] - p[0]), after = Cross(q[1] - q[0], q[2] - q[0]);
            // The normal may turn by at most about 78 degrees, whose cosine is 0.2. A triangle
            // that has no area beforehand gives 0 <= 0 and so refuses the merge too.
            if (Dot(before, after) <= 0.2 * Length(before) * Length(after) ||
                Length(after) <= 1e-12 * Length(before))
                return false;
        }
        return true;
    }

    // Moves `gone` onto `kept`; returns the number of triangles that vanish.
    size_t Contract(uint32_t gone, uint32_t kept) {
        // The corner data of `kept` next to the edge, for the corners that now sit on it.
        MeshReducer::Corner keptCorner{};
        bool haveCorner = false;
        size_t vanished = 0;
        // Triangles on the edge go first. They are erased from the lists of the other corners but
        // not from the list being walked, which is cleared at the end.
        for (uint32_t t : verts_[gone].triangles) {
            const auto& v = triV_[t];
            const auto at = std::find(v.begin(), v.end(), kept);
            if (at == v.end())
                continue;
            if (!haveCorner) {
                // Allowed has made sure that at least one triangle lies on the edge, so this is
                // filled before the second loop needs it.
                keptCorner = tris_[t].c[at - v.begin()];
                haveCorner = true;
            }
            triAlive_[t] = false;
            ++vanished;
            for (uint32_t w : v)
                if (w != gone)
                    std::erase(verts_[w].triangles, t);
        }
        for (uint32_t t : verts_[gone].triangles) {
            if (!triAlive_[t])
                continue;
            for (int k = 0; k < 3; ++k)
                if (triV_[t][k] == gone) {
                    triV_[t][k] = kept;
                    tris_[t].c[k] = keptCorner;
                }
            verts_[kept].triangles.push_back(t);
        }
        verts_[gone].triangles.clear();
        verts_[gone].alive = false;
        // The survivor inherits the planes of all vertices merged into it, so error is measured
        // against the original surface and builds up over successive merges.
        verts_[kept].quadric.Add(verts_[gone].quadric);
        ++verts_[kept].stamp;
        return vanished;
    }

    std::vector<MeshReducer::Triangle>& tris_;
    std::vector<std::array<uint32_t, 3>> triV_;
    std::vector<bool> triAlive_;
    std::vector<Vertex> verts_;
    std::priority_queue<Candidate, std::vector<Candidate>, std::greater<Candidate>> heap_;
};

} // namespace

size_t MeshReducer::Reduce(std::vector<Triangle>& triangles, size_t target) {
    if (triangles.size() <= target)
        return 0;
    return Reducer(triangles).Run(target);
}

} // namespace kestrom
