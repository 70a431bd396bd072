#pragma once

#include "math/Maths.h"
#include "simplify/SimpIndexLists.h"

#include <array>
#include <cstdint>
#include <type_traits>

// The records of the simplifier's mesh. Points, edges and triangles are named by their index in
// the mesh's arrays, counted from 1 (element 0 is never used); removing one only clears its
// Valid, so an index stays good for the life of the mesh.

// One triangle corner: x, y, z, texture u, v, brightness, normal x, y, z.
using TriCorner = std::array<double, 9>;
// Red, green, blue.
using TriColor = std::array<int32_t, 3>;

// An error quadric: the symmetric 4-by-4 matrix Q that pairs with (x, y, z, 1), read with the
// indices 1 to 4 (row and column 0 read as 0). Only the ten entries on and above the diagonal
// are kept: every quadric built here is symmetric, and an entry and its mirror always receive
// the same sums.
struct SimpQuadric {
    // Q(1,1), Q(1,2), Q(1,3), Q(1,4), Q(2,2), Q(2,3), Q(2,4), Q(3,3), Q(3,4), Q(4,4).
    std::array<double, 10> q{};

    double operator()(int32_t row, int32_t col) const {
        if (row < 1 || col < 1 || row > 4 || col > 4)
            return 0;
        if (row > col)
            std::swap(row, col);
        static constexpr int32_t kFirst[5] = {0, 0, 4, 7, 9};
        return q[static_cast<size_t>(kFirst[row] + col - row)];
    }
    void Clear() { q.fill(0); }
    // Adds the outer product p·pᵀ of the plane (a, b, c, d).
    void AddPlane(double a, double b, double c, double d) {
        q[0] += a * a;
        q[1] += a * b;
        q[2] += a * c;
        q[3] += a * d;
        q[4] += b * b;
        q[5] += b * c;
        q[6] += b * d;
        q[7] += c * c;
        q[8] += c * d;
        q[9] += d * d;
    }
    void AddPlane(const PlaneEquation& p) { AddPlane(p[0], p[1], p[2], p[3]); }
    // This = A + B, entry by entry (summed aside first, so that This may be A or B).
    void SetSum(const SimpQuadric& A, const SimpQuadric& B) {
        std::array<double, 10> sum;
        for (size_t k = 0; k < sum.size(); ++k)
            sum[k] = A.q[k] + B.q[k];
        q = sum;
    }
};

// An edge's cost with the fast form's stamp (the versions its end points had when it was
// costed), together since both are read for every edge around a contraction: four edges to a
// cache line. The target and the quadric it was costed with are kept apart (SimpMeshData):
// they are read only for a candidate, by the rules' single steps and by the records, and the
// fast form makes them only then.
struct alignas(16) SimpEdgeCost {
    double Cost = 0;
    uint32_t StampA = 0, StampB = 0;
};

// The mesh keeps each field of its records in an array of its own (see SimpMesh); a record is
// seen through a view of references to its fields, writable or read-only (Const).
template <bool Const, typename T> using SimpField = std::conditional_t<Const, const T&, T&>;

// Fields kept together because they are read together.
struct SimpPointLook {
    double Brightness = 0;
    Vector3D Normal{};
};
// An edge's ends with its two flags: what nearly every walk over edges reads first, in one
// place (see SimpEdgeView).
struct SimpEdgeEnds {
    int32_t PtA = 0;
    int32_t PtB = 0;
    bool Valid = false;
    bool Border = false;
};
struct SimpTriLinks {
    int32_t Pt1 = 0, Pt2 = 0, Pt3 = 0;
    int32_t Edg1 = 0, Edg2 = 0, Edg3 = 0;
};
struct SimpTriTexture {
    double U1 = 0, V1 = 0, U2 = 0, V2 = 0, U3 = 0, V3 = 0;
};
struct SimpTriLook {
    int32_t Bitmap = 0;
    TriColor Color{};
    double Brightness = 0;
};

// Inline lengths of the index lists: a point's lists stay in their slot up to this many entries,
// an edge's triangles up to two.
constexpr int32_t kPointListInline = 14;
constexpr int32_t kEdgeListInline = 2;

template <bool Const> struct SimpPointView {
    SimpField<Const, bool> Valid;
    SimpField<Const, Vector3D> Pos;
    // The triangles that use the point, in the order they came; an index can occur twice.
    SimpListRef<kPointListInline, Const> Tris;
    // The edges that end at the point; no index twice.
    SimpListRef<kPointListInline, Const> Edges;
    SimpField<Const, SimpQuadric> Quadric;
    SimpField<Const, double> Brightness;
    SimpField<Const, Vector3D> Normal;
};
using SimpPoint = SimpPointView<false>;
using SimpConstPoint = SimpPointView<true>;

// A point of the backup copy: what the copy keeps of it.
struct SimpPointCopy {
    bool Valid;
    const Vector3D& Pos;
    SimpListRef<kPointListInline, true> Tris;
    SimpListRef<kPointListInline, true> Edges;
    const double& Brightness;
    const Vector3D& Normal;
};

template <bool Const> struct SimpEdgeView {
    SimpField<Const, bool> Valid;
    SimpField<Const, int32_t> PtA;
    SimpField<Const, int32_t> PtB;
    // The triangles that have this edge as a side.
    SimpListRef<kEdgeListInline, Const> Tris;
    // Where the merged point goes if the edge is contracted, and what that costs.
    SimpField<Const, Vector3D> Target;
    SimpField<Const, double> Cost;
    // Quadric(PtA) + Quadric(PtB) when the edge was last costed.
    SimpField<Const, SimpQuadric> Quadric;
    // An open edge, or a bitmap, texture or colour boundary that must keep its course.
    SimpField<Const, bool> Border;
};
using SimpEdge = SimpEdgeView<false>;
using SimpConstEdge = SimpEdgeView<true>;

template <bool Const> struct SimpTriangleView {
    SimpField<Const, bool> Valid;
    SimpField<Const, int32_t> Pt1;
    SimpField<Const, int32_t> Pt2;
    SimpField<Const, int32_t> Pt3;
    // Texture coordinates belong to the corners, not to the points.
    SimpField<Const, double> U1;
    SimpField<Const, double> V1;
    SimpField<Const, double> U2;
    SimpField<Const, double> V2;
    SimpField<Const, double> U3;
    SimpField<Const, double> V3;
    // The sides (Pt1, Pt2), (Pt2, Pt3) and (Pt3, Pt1).
    SimpField<Const, int32_t> Edg1;
    SimpField<Const, int32_t> Edg2;
    SimpField<Const, int32_t> Edg3;
    SimpField<Const, PlaneEquation> Plane;
    SimpField<Const, int32_t> Bitmap;
    SimpField<Const, double> Brightness;
    SimpField<Const, TriColor> Color;
};
using SimpTriangle = SimpTriangleView<false>;
using SimpConstTriangle = SimpTriangleView<true>;

// A point as the octant lists file it: its index and its position when it was created.
struct OctantEntry {
    int32_t PtIndex = 0;
    double X = 0, Y = 0, Z = 0;
};

// The reduction's options, as last given to Reduce.
struct SimpOptions {
    bool ProtectTexSeams = false;
    bool ProcessGeomOnly = false;
    bool LockSelVertices = false;
    bool ProtectColorBndr = false;
    friend bool operator==(const SimpOptions&, const SimpOptions&) = default;
};
