#pragma once

#include "simplify/SimpProgress.h"
#include "simplify/SurfSimpli.h"

#include <bit>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <vector>

// Small meshes for the simplifier's tests, given to it as the extraction would: one
// AddTriangle per triangle, each with the unit plane of its corners as it is recomputed after a
// contraction ((P3 - P1) x (P2 - P1), normalised).

inline PlaneEquation PlaneOfCorners(const Vector3D& p1, const Vector3D& p2, const Vector3D& p3) {
    const Vector3D a{p3[0] - p1[0], p3[1] - p1[1], p3[2] - p1[2]};
    const Vector3D b{p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    Vector3D n{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (len > 0)
        n = {n[0] / len, n[1] / len, n[2] / len};
    return {n[0], n[1], n[2], -(n[0] * p1[0] + n[1] * p1[1] + n[2] * p1[2])};
}

inline TriCorner CornerAt(const Vector3D& p, const Point2D& uv = {}, double brightness = 0,
                          const Vector3D& n = {}) {
    return {p[0], p[1], p[2], uv[0], uv[1], brightness, n[0], n[1], n[2]};
}

struct FaceSpec {
    std::array<Point2D, 3> uv{};
    int32_t bitmap = 0;
    TriColor color{};
};

template <typename Mesh>
void AddFace(Mesh& s, const Vector3D& a, const Vector3D& b, const Vector3D& c, const FaceSpec& f = {}) {
    s.AddTriangle(CornerAt(a, f.uv[0]), CornerAt(b, f.uv[1]), CornerAt(c, f.uv[2]), PlaneOfCorners(a, b, c),
                  f.bitmap, 0, f.color);
}

// A closed tetrahedron, faces turned outwards as the plane rule counts them.
template <typename Mesh> void AddTetrahedron(Mesh& s) {
    const Vector3D p[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    AddFace(s, p[0], p[1], p[2]);
    AddFace(s, p[0], p[3], p[1]);
    AddFace(s, p[0], p[2], p[3]);
    AddFace(s, p[1], p[3], p[2]);
}

// An open grid of n by n squares of side 1 in the plane z = height(x, y), each square cut
// into two triangles; the texture coordinates are (x, y) with u shifted by seamShift on the
// squares right of column seamColumn (a texture seam along x = seamColumn); colour by a patch
// function.
struct GridSpec {
    int n = 3;
    std::function<double(double, double)> height = nullptr;
    int seamColumn = -1;
    double seamShift = 0;
    int32_t (*bitmap)(int, int) = nullptr;
    TriColor (*color)(int, int) = nullptr;
};

template <typename Mesh> void AddGrid(Mesh& s, const GridSpec& g) {
    const auto at = [&](int i, int j) {
        const double x = i, y = j;
        return Vector3D{x, y, g.height ? g.height(x, y) : 0.0};
    };
    for (int j = 0; j < g.n; ++j) {
        for (int i = 0; i < g.n; ++i) {
            const double shift = (g.seamColumn >= 0 && i >= g.seamColumn) ? g.seamShift : 0;
            const auto uv = [&](int a, int b) { return Point2D{a + shift, static_cast<double>(b)}; };
            FaceSpec f;
            if (g.bitmap)
                f.bitmap = g.bitmap(i, j);
            if (g.color)
                f.color = g.color(i, j);
            f.uv = {uv(i, j), uv(i + 1, j), uv(i + 1, j + 1)};
            AddFace(s, at(i, j), at(i + 1, j), at(i + 1, j + 1), f);
            f.uv = {uv(i, j), uv(i + 1, j + 1), uv(i, j + 1)};
            AddFace(s, at(i, j), at(i + 1, j + 1), at(i, j + 1), f);
        }
    }
}

// Both forms of the simplifier, for tests that must hold for each.
inline const SimpSearch kBothForms[] = {SimpSearch::Literal, SimpSearch::Fast};
inline const char* FormName(SimpSearch form) {
    return form == SimpSearch::Literal ? "literal" : "fast";
}

// Progress objects that remember what they were told.
class RecordingBar : public SimpProgressBar {
public:
    float max = 0, min = -1, value = 0;
    std::vector<float> values;
    float Max() const override { return max; }
    float Value() const override { return value; }
    void SetMax(float m) override { max = m; }
    void SetMin(float m) override { min = m; }
    void SetValue(float v) override {
        value = v;
        values.push_back(v);
    }
};

class RecordingLabel : public SimpProgressLabel {
public:
    std::vector<QString> captions;
    void SetCaption(const QString& c) override { captions.push_back(c); }
};

// Exact equality of doubles, bit for bit (NaN equals the same NaN, -0 differs from 0).
inline bool SameBits(double a, double b) {
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// The edge between the points at those two positions, 0 when there is none.
inline int32_t EdgeAt(const SimpMesh& m, const Vector3D& a, const Vector3D& b) {
    for (int32_t e = 1; e <= m.NumEdges(); ++e) {
        const Vector3D& pa = m.Pt(m.Edge(e).PtA).Pos;
        const Vector3D& pb = m.Pt(m.Edge(e).PtB).Pos;
        if ((pa == a && pb == b) || (pa == b && pb == a))
            return e;
    }
    return 0;
}

// Every record of two meshes, bit for bit, lists included. With validOnly, the lists are
// compared without their entries that are no longer valid, and the ends and lists of removed
// edges are not compared: the fast form drops such entries where the literal one keeps them.
inline void ExpectSameMesh(const SimpMesh& a, const SimpMesh& b, const std::string& where = {},
                           bool validOnly = false) {
    ASSERT_EQ(a.NumPts(), b.NumPts()) << where;
    ASSERT_EQ(a.NumEdges(), b.NumEdges()) << where;
    ASSERT_EQ(a.NumTris(), b.NumTris()) << where;
    const auto same3 = [](const auto& x, const auto& y) {
        return SameBits(x[0], y[0]) && SameBits(x[1], y[1]) && SameBits(x[2], y[2]);
    };
    const auto sameQ = [](const SimpQuadric& x, const SimpQuadric& y) {
        for (size_t k = 0; k < x.q.size(); ++k)
            if (!SameBits(x.q[k], y.q[k]))
                return false;
        return true;
    };
    const auto live = [&](const auto& list, auto isValid) {
        std::vector<int32_t> out;
        for (const int32_t k : list)
            if (!validOnly || isValid(k))
                out.push_back(k);
        return out;
    };
    const auto liveTris = [&](const SimpMesh& m, const auto& list) {
        return live(list, [&](int32_t t) { return m.Tri(t).Valid; });
    };
    const auto liveEdges = [&](const SimpMesh& m, const auto& list) {
        return live(list, [&](int32_t e) { return m.Edge(e).Valid; });
    };
    for (int32_t i = 1; i <= a.NumPts(); ++i) {
        const SimpConstPoint p = a.Pt(i), q = b.Pt(i);
        if (validOnly && !p.Valid && !q.Valid)
            continue;
        ASSERT_TRUE(p.Valid == q.Valid && same3(p.Pos, q.Pos) && liveTris(a, p.Tris) == liveTris(b, q.Tris) &&
                    liveEdges(a, p.Edges) == liveEdges(b, q.Edges) && sameQ(p.Quadric, q.Quadric) &&
                    SameBits(p.Brightness, q.Brightness) && same3(p.Normal, q.Normal))
            << where << " point " << i;
    }
    for (int32_t i = 1; i <= a.NumEdges(); ++i) {
        const SimpConstEdge e = a.Edge(i), f = b.Edge(i);
        if (validOnly && !e.Valid && !f.Valid)
            continue;
        ASSERT_TRUE(e.Valid == f.Valid && e.PtA == f.PtA && e.PtB == f.PtB && e.Tris == f.Tris &&
                    same3(e.Target, f.Target) && SameBits(e.Cost, f.Cost) && sameQ(e.Quadric, f.Quadric) &&
                    e.Border == f.Border)
            << where << " edge " << i;
    }
    for (int32_t i = 1; i <= a.NumTris(); ++i) {
        const SimpConstTriangle t = a.Tri(i), u = b.Tri(i);
        const double tv[] = {t.U1,       t.V1,       t.U2,       t.V2,       t.U3,        t.V3,
                             t.Plane[0], t.Plane[1], t.Plane[2], t.Plane[3], t.Brightness};
        const double uv[] = {u.U1,       u.V1,       u.U2,       u.V2,       u.U3,        u.V3,
                             u.Plane[0], u.Plane[1], u.Plane[2], u.Plane[3], u.Brightness};
        bool same = t.Valid == u.Valid && t.Pt1 == u.Pt1 && t.Pt2 == u.Pt2 && t.Pt3 == u.Pt3 &&
                    t.Edg1 == u.Edg1 && t.Edg2 == u.Edg2 && t.Edg3 == u.Edg3 && t.Bitmap == u.Bitmap &&
                    t.Color == u.Color;
        for (size_t k = 0; k < std::size(tv); ++k)
            same = same && SameBits(tv[k], uv[k]);
        ASSERT_TRUE(same) << where << " triangle " << i;
    }
}

// The links of the valid part of a mesh agree: each valid triangle's sides join its corners and
// list it, and nothing valid names an invalid point.
inline void ExpectConsistent(const SimpMesh& m) {
    for (int32_t t = 1; t <= m.NumTris(); ++t) {
        const SimpConstTriangle tri = m.Tri(t);
        if (!tri.Valid)
            continue;
        const int32_t corners[3][2] = {{tri.Pt1, tri.Pt2}, {tri.Pt2, tri.Pt3}, {tri.Pt3, tri.Pt1}};
        const int32_t sides[3] = {tri.Edg1, tri.Edg2, tri.Edg3};
        for (int k = 0; k < 3; ++k) {
            const SimpConstEdge e = m.Edge(sides[k]);
            EXPECT_TRUE(e.Valid) << "triangle " << t << " side " << k;
            EXPECT_TRUE((e.PtA == corners[k][0] && e.PtB == corners[k][1]) ||
                        (e.PtA == corners[k][1] && e.PtB == corners[k][0]))
                << "triangle " << t << " side " << k;
            EXPECT_TRUE(e.Tris.Contains(t)) << "triangle " << t << " side " << k;
            EXPECT_TRUE(m.Pt(corners[k][0]).Valid) << "triangle " << t;
            EXPECT_TRUE(m.Pt(corners[k][0]).Tris.Contains(t)) << "triangle " << t;
        }
    }
    for (int32_t e = 1; e <= m.NumEdges(); ++e) {
        const SimpConstEdge edge = m.Edge(e);
        if (!edge.Valid)
            continue;
        EXPECT_TRUE(m.Pt(edge.PtA).Valid && m.Pt(edge.PtB).Valid) << "edge " << e;
        EXPECT_TRUE(m.Pt(edge.PtA).Edges.Contains(e) && m.Pt(edge.PtB).Edges.Contains(e)) << "edge " << e;
    }
}
