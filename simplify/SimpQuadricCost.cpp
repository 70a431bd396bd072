#include "simplify/SimpQuadricCost.h"

#include "math/mdlMatrixFunctions.h"

#include <cmath>

namespace {

bool Finite(double v) {
    return std::isfinite(v);
}

} // namespace

void SimpQuadricCost::EvaluateQuadricsOfAllPts() {
    for (int32_t p = 1; p <= mesh_.NumPts(); ++p) {
        SimpPoint& point = mesh_.Pt(p);
        if (!point.Valid)
            continue;
        for (const int32_t t : point.Tris)
            point.Quadric.AddPlane(mesh_.Tri(t).Plane);
    }
}

void SimpQuadricCost::EvaluateQuadricOfPt(int32_t Pt) {
    SimpPoint& point = mesh_.Pt(Pt);
    for (const int32_t t : point.Tris) {
        const SimpTriangle& tri = mesh_.Tri(t);
        if (tri.Valid)
            point.Quadric.AddPlane(tri.Plane);
    }
}

void SimpQuadricCost::EvaluateEdge(int32_t E) {
    EvaluateQuadricOfEdge(E);
    if (options_.ProcessGeomOnly)
        EvaluateTargetGeomOnly(E);
    else
        EvaluateTargetOnEdge(E);
    mesh_.SetEdgeCost(E, EvaluateCostOfEdge(E));
}

void SimpQuadricCost::EvaluateCostOfAllEdges() {
    for (int32_t e = 1; e <= mesh_.NumEdges(); ++e) {
        SimpEdge& edge = mesh_.Edge(e);
        if (!edge.Valid)
            continue;
        EvaluateQuadricOfEdge(e);
        if (options_.ProcessGeomOnly)
            EvaluateTargetGeomOnly(e);
        else
            EvaluateTargetOnEdge(e);
        // Written directly; the queue is built once from all of them below.
        edge.Cost = EvaluateCostOfEdge(e);
    }
    mesh_.QueueAllEdges();
}

void SimpQuadricCost::EvaluateQuadricOfEdge(int32_t E) {
    SimpEdge& edge = mesh_.Edge(E);
    edge.Quadric.SetSum(mesh_.Pt(edge.PtA).Quadric, mesh_.Pt(edge.PtB).Quadric);
}

void SimpQuadricCost::EvaluateTargetGeomOnly(int32_t E) {
    SimpEdge& edge = mesh_.Edge(E);
    const SimpQuadric& Q = edge.Quadric;
    const double q11 = Q(1, 1), q12 = Q(1, 2), q13 = Q(1, 3), q14 = Q(1, 4);
    const double q22 = Q(2, 2), q23 = Q(2, 3), q24 = Q(2, 4), q33 = Q(3, 3), q34 = Q(3, 4);
    // Elimination without pivoting. A zero divisor or an overflowed or undefined step places
    // the target by the fallback; once a step is not finite, every later step built on it is
    // not either, so testing before each division and at the end catches them all.
    if (q11 == 0) {
        Fallback(E);
        return;
    }
    const double a = q12 / q11;
    const double b = q13 / q11;
    const double m22 = q22 - a * q12;
    const double m23 = q23 - a * q13;
    const double r2 = q24 - a * q14;
    const double m32 = q23 - a * q13;
    const double m33 = q33 - b * q13;
    const double r3 = q34 - b * q14;
    const double num = m32 * r2 - m22 * r3;
    const double den = m22 * m33 - m32 * m23;
    if (!Finite(a) || !Finite(b) || !Finite(m22) || !Finite(m23) || !Finite(r2) || !Finite(m33) ||
        !Finite(r3) || !Finite(num) || !Finite(den) || den == 0 || m22 == 0) {
        Fallback(E);
        return;
    }
    const double z = num / den;
    const double yNum = -m23 * z - r2;
    if (!Finite(z) || !Finite(yNum)) {
        Fallback(E);
        return;
    }
    const double y = yNum / m22;
    const double xNum = -q12 * y - q13 * z - q14;
    if (!Finite(y) || !Finite(xNum)) {
        Fallback(E);
        return;
    }
    const double x = xNum / q11;
    if (!Finite(x)) {
        Fallback(E);
        return;
    }
    edge.Target = {x, y, z};
}

void SimpQuadricCost::EvaluateTargetOnEdge(int32_t E) {
    SimpEdge& edge = mesh_.Edge(E);
    const SimpQuadric& Q = edge.Quadric;
    const Vector3D& a = mesh_.Pt(edge.PtA).Pos;
    const Vector3D& b = mesh_.Pt(edge.PtB).Pos;
    const double ax = a[0], ay = a[1], az = a[2];
    const double ex = b[0] - ax, ey = b[1] - ay, ez = b[2] - az;
    // The bilinear form of (e, 0) and (a, 1), and the quadratic form of e.
    const double N = Q(1, 1) * ax * ex + Q(1, 2) * (ax * ey + ay * ex) + Q(1, 3) * (ax * ez + az * ex) +
                     Q(1, 4) * ex + Q(2, 2) * ay * ey + Q(2, 3) * (ay * ez + az * ey) + Q(2, 4) * ey +
                     Q(3, 3) * az * ez + Q(3, 4) * ez;
    const double D = Q(1, 1) * ex * ex + 2 * Q(1, 2) * ex * ey + 2 * Q(1, 3) * ex * ez + Q(2, 2) * ey * ey +
                     2 * Q(2, 3) * ey * ez + Q(3, 3) * ez * ez;
    if (!Finite(ex) || !Finite(ey) || !Finite(ez) || !Finite(N) || !Finite(D) || D == 0) {
        Fallback(E);
        return;
    }
    double t = -N / D;
    if (!Finite(t)) {
        Fallback(E);
        return;
    }
    if (t < 0)
        t = 0;
    else if (t > 1)
        t = 1;
    const Vector3D target{ax + t * ex, ay + t * ey, az + t * ez};
    if (!Finite(target[0]) || !Finite(target[1]) || !Finite(target[2])) {
        Fallback(E);
        return;
    }
    edge.Target = target;
}

void SimpQuadricCost::Fallback(int32_t E) {
    SimpEdge& edge = mesh_.Edge(E);
    edge.Target = mesh_.Pt(edge.PtA).Pos;
    const double costA = EvaluateCostOfEdge(E);
    if (costA == 0)
        return;
    edge.Target = mesh_.Pt(edge.PtB).Pos;
    const double costB = EvaluateCostOfEdge(E);
    // Equal costs keep B; the midpoint is never tried.
    if (costA < costB)
        edge.Target = mesh_.Pt(edge.PtA).Pos;
}

double SimpQuadricCost::EvaluateCostOfEdge(int32_t E) const {
    const SimpEdge& edge = mesh_.Edge(E);
    SimpQuadric sum;
    sum.SetSum(mesh_.Pt(edge.PtA).Quadric, mesh_.Pt(edge.PtB).Quadric);
    const auto& q = sum.q;
    // The full matrix, rows and columns 1 to 4 at 0 to 3.
    const double M[4][4] = {{q[0], q[1], q[2], q[3]},
                            {q[1], q[4], q[5], q[6]},
                            {q[2], q[5], q[7], q[8]},
                            {q[3], q[6], q[8], q[9]}};
    const double v[4] = {edge.Target[0], edge.Target[1], edge.Target[2], 1};
    // vᵀ·M first, then that row times v, each sum running over the indices in order from 0.
    double cost = 0;
    for (int c = 0; c < 4; ++c) {
        double row = 0;
        for (int k = 0; k < 4; ++k)
            row += v[k] * M[k][c];
        cost += row * v[c];
    }
    return cost;
}

int32_t SimpQuadricCost::CountValidTrisOfEdge(int32_t E) const {
    int32_t n = 0;
    for (const int32_t t : mesh_.Edge(E).Tris)
        if (mesh_.Tri(t).Valid)
            ++n;
    return n;
}

void SimpQuadricCost::EvaluateBorderEdges() {
    for (int32_t e = 1; e <= mesh_.NumEdges(); ++e) {
        SimpEdge& edge = mesh_.Edge(e);
        if (!edge.Valid)
            continue;
        edge.Border = false;
        bool constrained = false;
        if (CountValidTrisOfEdge(e) == 1)
            constrained = true;
        else if (options_.ProcessGeomOnly)
            constrained = false;
        else if (IsBitmapBoundary(e))
            constrained = true;
        else if (options_.ProtectTexSeams && IsTextureSeam(e))
            constrained = true;
        else if (options_.ProtectColorBndr && IsColorBoundary(e))
            constrained = true;
        if (constrained) {
            edge.Border = true;
            AddBorderQuadric(e);
        }
    }
}

bool SimpQuadricCost::IsBitmapBoundary(int32_t E) const {
    bool haveFirst = false;
    int32_t bitmap = 0;
    for (const int32_t t : mesh_.Edge(E).Tris) {
        const SimpTriangle& tri = mesh_.Tri(t);
        if (!tri.Valid)
            continue;
        if (!haveFirst) {
            haveFirst = true;
            bitmap = tri.Bitmap;
        } else if (tri.Bitmap != bitmap) {
            return true;
        }
    }
    return false;
}

bool SimpQuadricCost::IsTextureSeam(int32_t E) const {
    const SimpEdge& edge = mesh_.Edge(E);
    if (edge.Tris.Count() < 2)
        return false;
    const int32_t t1 = edge.Tris.At(0);
    const int32_t t2 = edge.Tris.At(1);
    if (!mesh_.Tri(t1).Valid || !mesh_.Tri(t2).Valid)
        return false;
    Point2D a1{}, b1{}, a2{}, b2{};
    mesh_.GetTexCoordsOfEdgePts(t1, edge.PtA, edge.PtB, a1, b1);
    mesh_.GetTexCoordsOfEdgePts(t2, edge.PtA, edge.PtB, a2, b2);
    return a1[0] != a2[0] || a1[1] != a2[1] || b1[0] != b2[0] || b1[1] != b2[1];
}

bool SimpQuadricCost::IsColorBoundary(int32_t E) const {
    const SimpTriangle* first = nullptr;
    for (const int32_t t : mesh_.Edge(E).Tris) {
        const SimpTriangle& tri = mesh_.Tri(t);
        if (!tri.Valid)
            continue;
        if (!first) {
            first = &tri;
            continue;
        }
        // The walk ends at the second valid triangle.
        return first->Bitmap == 0 && tri.Bitmap == 0 && first->Color != tri.Color;
    }
    return false;
}

bool SimpQuadricCost::BorderPlane(int32_t E, PlaneEquation& Plane) const {
    const SimpEdge& edge = mesh_.Edge(E);
    const SimpTriangle* tri = nullptr;
    for (const int32_t t : edge.Tris) {
        if (mesh_.Tri(t).Valid) {
            tri = &mesh_.Tri(t);
            break;
        }
    }
    const int32_t A = edge.PtA, B = edge.PtB;
    if (!tri || A == B)
        return false;
    int32_t C = 0;
    for (const int32_t corner : {tri->Pt1, tri->Pt2, tri->Pt3}) {
        if (corner != A && corner != B) {
            C = corner;
            break;
        }
    }
    if (C == 0)
        return false;
    const Vector3D& posA = mesh_.Pt(A).Pos;
    Vector3D u{}, w{}, v{}, n{};
    VectorFromTo(posA, mesh_.Pt(B).Pos, u);
    // An edge of no length, or a triangle whose third corner lies on the edge's line, has no
    // constraint plane; it adds nothing instead of failing the whole reduction.
    if (VectorLength(u) == 0)
        return false;
    Normalize(u, u);
    VectorFromTo(posA, mesh_.Pt(C).Pos, w);
    const double s = DotProduct(u, w);
    for (size_t k = 0; k < 3; ++k)
        v[k] = CheckedValue(w[k] - s * u[k]);
    if (VectorLength(v) == 0)
        return false;
    Normalize(v, n);
    const double d = -DotProduct(n, posA);
    Plane = {2 * n[0], 2 * n[1], 2 * n[2], 2 * d};
    return true;
}

void SimpQuadricCost::AddBorderQuadric(int32_t E) {
    PlaneEquation plane{};
    if (!BorderPlane(E, plane))
        return;
    const SimpEdge& edge = mesh_.Edge(E);
    mesh_.Pt(edge.PtA).Quadric.AddPlane(plane);
    mesh_.Pt(edge.PtB).Quadric.AddPlane(plane);
}

void SimpQuadricCost::AddBorderQuadricToPt(int32_t Pt, int32_t E) {
    PlaneEquation plane{};
    if (BorderPlane(E, plane))
        mesh_.Pt(Pt).Quadric.AddPlane(plane);
}

double SimpQuadricCost::GetEdgCost(int32_t E) const {
    if (E < 0 || E > mesh_.NumEdges())
        return -1;
    return mesh_.Edge(E).Cost;
}
