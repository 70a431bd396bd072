#include "simplify/SimpQuadricCost.h"

#include "math/mdlMatrixFunctions.h"

#include <cmath>

namespace {

// Whether every value is finite, in one test rather than one each: v * 0 is zero for a finite v
// and NaN otherwise, and a sum of zeros is zero.
template <typename... V> [[gnu::always_inline]] inline bool AllFinite(V... v) {
    return ((v * 0) + ...) == 0;
}

// The free target, the minimum of the quadric Q, by elimination without pivoting; false when
// a divisor is zero or a step overflows or is undefined, which sends the placement to the
// fallback. Every step is made and all are tested at the end: a division by zero or a step
// that is not finite gives no error on its way, and the answer is false all the same.
[[gnu::always_inline]] inline bool FreeTarget(const SimpQuadric& Q, Vector3D& Target) {
    const auto& q = Q.q;
    const double q11 = q[0], q12 = q[1], q13 = q[2], q14 = q[3];
    const double q22 = q[4], q23 = q[5], q24 = q[6], q33 = q[7], q34 = q[8];
    if (q11 == 0)
        return false;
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
    const double z = num / den;
    const double yNum = -m23 * z - r2;
    const double y = yNum / m22;
    const double xNum = -q12 * y - q13 * z - q14;
    const double x = xNum / q11;
    if (den == 0 || m22 == 0 || !AllFinite(a, b, m22, m23, r2, m33, r3, num, den, z, yNum, y, xNum, x))
        return false;
    Target = {x, y, z};
    return true;
}

// The point of the segment from a to b where the quadric Q is least; false when the placement
// needs the fallback (no minimum, an overflow or an undefined result).
[[gnu::always_inline]] inline bool TargetOnEdge(const SimpQuadric& Q, const Vector3D& a, const Vector3D& b,
                                                Vector3D& Target) {
    const auto& q = Q.q;
    const double ax = a[0], ay = a[1], az = a[2];
    const double ex = b[0] - ax, ey = b[1] - ay, ez = b[2] - az;
    // The bilinear form of (e, 0) and (a, 1), and the quadratic form of e.
    const double N = q[0] * ax * ex + q[1] * (ax * ey + ay * ex) + q[2] * (ax * ez + az * ex) + q[3] * ex +
                     q[4] * ay * ey + q[5] * (ay * ez + az * ey) + q[6] * ey + q[7] * az * ez + q[8] * ez;
    const double D = q[0] * ex * ex + 2 * q[1] * ex * ey + 2 * q[2] * ex * ez + q[4] * ey * ey +
                     2 * q[5] * ey * ez + q[7] * ez * ez;
    double t = -N / D;
    if (D == 0 || !AllFinite(ex, ey, ez, N, D, t))
        return false;
    if (t < 0)
        t = 0;
    else if (t > 1)
        t = 1;
    const Vector3D target{ax + t * ex, ay + t * ey, az + t * ez};
    if (!AllFinite(target[0], target[1], target[2]))
        return false;
    Target = target;
    return true;
}

// (x, y, z, 1)·M·(x, y, z, 1)ᵀ for the sum M of two quadrics: vᵀ·M first, then that row times
// v, each sum running over the indices in order from 0 (and starting from 0, which turns a -0
// into 0). The fourth coordinate is 1, so its products are the entries themselves.
[[gnu::always_inline]] inline double QuadraticForm(const SimpQuadric& Sum, const Vector3D& T) {
    const auto& q = Sum.q;
    const double x = T[0], y = T[1], z = T[2];
    double r0 = 0, r1 = 0, r2 = 0, r3 = 0;
    r0 += x * q[0];
    r1 += x * q[1];
    r2 += x * q[2];
    r3 += x * q[3];
    r0 += y * q[1];
    r1 += y * q[4];
    r2 += y * q[5];
    r3 += y * q[6];
    r0 += z * q[2];
    r1 += z * q[5];
    r2 += z * q[7];
    r3 += z * q[8];
    r0 += q[3];
    r1 += q[6];
    r2 += q[8];
    r3 += q[9];
    double cost = 0;
    cost += r0 * x;
    cost += r1 * y;
    cost += r2 * z;
    cost += r3;
    return cost;
}

} // namespace

void SimpQuadricCost::Check(int32_t E) const {
    if (E < 0 || E > mesh_.NumEdges()) [[unlikely]]
        RaiseRunTimeError(errSubscriptOutOfRange);
}

void SimpQuadricCost::EvaluateQuadricsOfAllPts() {
    mesh_.SetTracked(false);
    SimpMeshData& d = mesh_.Write();
    for (int32_t p = 1; p <= d.NumPts(); ++p) {
        if (!d.ptValid[static_cast<size_t>(p)])
            continue;
        SimpQuadric& q = d.ptQuadric[static_cast<size_t>(p)];
        const int32_t* tris = d.ptTris.Data(p);
        for (int32_t k = 0, n = d.ptTris.Count(p); k < n; ++k)
            q.AddPlane(d.trPlane[static_cast<size_t>(tris[k])]);
    }
}

void SimpQuadricCost::EvaluateQuadricOfPt(int32_t Pt) {
    mesh_.SetTracked(false);
    mesh_.CheckPoint(Pt);
    SimpMeshData& d = mesh_.Write();
    SimpQuadric& q = d.ptQuadric[static_cast<size_t>(Pt)];
    const int32_t* tris = d.ptTris.Data(Pt);
    for (int32_t k = 0, n = d.ptTris.Count(Pt); k < n; ++k)
        if (d.trValid[static_cast<size_t>(tris[k])])
            q.AddPlane(d.trPlane[static_cast<size_t>(tris[k])]);
}

void SimpQuadricCost::RebuildQuadric(int32_t Pt, SimpQuadric& Q, bool Borders) const {
    const SimpMeshData& d = mesh_.Read();
    // Summed in a local, which no write to the mesh can alias.
    SimpQuadric sum;
    const int32_t* tris = d.ptTris.Data(Pt);
    for (int32_t k = 0, n = d.ptTris.Count(Pt); k < n; ++k)
        if (d.trValid[static_cast<size_t>(tris[k])])
            sum.AddPlane(d.trPlane[static_cast<size_t>(tris[k])]);
    const int32_t* edges = d.ptEdges.Data(Pt);
    for (int32_t k = 0, n = Borders ? d.ptEdges.Count(Pt) : 0; k < n; ++k) {
        const int32_t e = edges[k];
        PlaneEquation plane{};
        if (d.edEnds[static_cast<size_t>(e)].Valid && d.edEnds[static_cast<size_t>(e)].Border &&
            BorderPlane(e, plane))
            sum.AddPlane(plane);
    }
    Q = sum;
}

void SimpQuadricCost::CostEdge(int32_t E, bool Queued) {
    SimpMeshData& d = mesh_.Write();
    const size_t e = static_cast<size_t>(E);
    const SimpEdgeEnds ends = d.edEnds[e];
    const Vector3D& a = d.ptPos[static_cast<size_t>(ends.PtA)];
    const Vector3D& b = d.ptPos[static_cast<size_t>(ends.PtB)];
    // Summed in a local, which no write to the mesh can alias, and stored once.
    SimpQuadric sum;
    sum.SetSum(d.ptQuadric[static_cast<size_t>(ends.PtA)], d.ptQuadric[static_cast<size_t>(ends.PtB)]);
    // The fast form, while it follows the contractions, leaves the sum to be made when needed:
    // nothing of its own reads it.
    if (mesh_.Tracked())
        d.LeaveQuadricDue(e);
    else
        d.edQuadric[e] = sum;
    Vector3D target{};
    double cost = 0;
    if (options_.ProcessGeomOnly ? FreeTarget(sum, target) : TargetOnEdge(sum, a, b, target)) {
        cost = QuadraticForm(sum, target);
    } else {
        // The fallback: A unless B costs less; the cost is the one found for the end taken.
        const double costA = QuadraticForm(sum, a);
        target = a;
        cost = costA;
        if (costA != 0) {
            const double costB = QuadraticForm(sum, b);
            if (!(costA < costB)) {
                target = b;
                cost = costB;
            }
        }
    }
    d.edTarget[e] = target;
    if (Queued)
        mesh_.SetCost(E, cost);
    else
        d.edCosts[e].Cost = cost;
}

void SimpQuadricCost::EvaluateEdge(int32_t E) {
    Check(E);
    mesh_.SetTracked(false);
    CostEdge(E, true);
}

void SimpQuadricCost::EvaluateCostOfAllEdges() {
    mesh_.SetTracked(false);
    const SimpMeshData& d = mesh_.Read();
    for (int32_t e = 1; e <= d.NumEdges(); ++e)
        if (d.edEnds[static_cast<size_t>(e)].Valid)
            CostEdge(e, false);
    // The queue is built once from all of them.
    mesh_.QueueAllEdges();
    mesh_.SetFreshlyCosted(true);
    costedWith_ = options_;
}

void SimpQuadricCost::EvaluateQuadricOfEdge(int32_t E) {
    Check(E);
    mesh_.SetTracked(false);
    SimpMeshData& d = mesh_.Write();
    const SimpEdgeEnds ends = d.edEnds[static_cast<size_t>(E)];
    d.edQuadric[static_cast<size_t>(E)].SetSum(d.ptQuadric[static_cast<size_t>(ends.PtA)],
                                               d.ptQuadric[static_cast<size_t>(ends.PtB)]);
}

void SimpQuadricCost::EvaluateTargetGeomOnly(int32_t E) {
    Check(E);
    mesh_.SetTracked(false);
    SimpMeshData& d = mesh_.Write();
    if (!FreeTarget(d.edQuadric[static_cast<size_t>(E)], d.edTarget[static_cast<size_t>(E)]))
        Fallback(E);
}

void SimpQuadricCost::EvaluateTargetOnEdge(int32_t E) {
    Check(E);
    mesh_.SetTracked(false);
    SimpMeshData& d = mesh_.Write();
    const SimpEdgeEnds ends = d.edEnds[static_cast<size_t>(E)];
    if (!TargetOnEdge(d.edQuadric[static_cast<size_t>(E)], d.ptPos[static_cast<size_t>(ends.PtA)],
                      d.ptPos[static_cast<size_t>(ends.PtB)], d.edTarget[static_cast<size_t>(E)]))
        Fallback(E);
}

void SimpQuadricCost::Fallback(int32_t E) {
    SimpMeshData& d = mesh_.Write();
    const SimpEdgeEnds ends = d.edEnds[static_cast<size_t>(E)];
    Vector3D& target = d.edTarget[static_cast<size_t>(E)];
    target = d.ptPos[static_cast<size_t>(ends.PtA)];
    const double costA = EvaluateCostOfEdge(E);
    if (costA == 0)
        return;
    target = d.ptPos[static_cast<size_t>(ends.PtB)];
    const double costB = EvaluateCostOfEdge(E);
    // Equal costs keep B; the midpoint is never tried.
    if (costA < costB)
        target = d.ptPos[static_cast<size_t>(ends.PtA)];
}

double SimpQuadricCost::EvaluateCostOfEdge(int32_t E) const {
    Check(E);
    const SimpMeshData& d = mesh_.Read();
    const SimpEdgeEnds ends = d.edEnds[static_cast<size_t>(E)];
    SimpQuadric sum;
    sum.SetSum(d.ptQuadric[static_cast<size_t>(ends.PtA)], d.ptQuadric[static_cast<size_t>(ends.PtB)]);
    return QuadraticForm(sum, d.edTarget[static_cast<size_t>(E)]);
}

int32_t SimpQuadricCost::CountValidTrisOfEdge(int32_t E) const {
    Check(E);
    const SimpMeshData& d = mesh_.Read();
    int32_t n = 0;
    const int32_t* tris = d.edTris.Data(E);
    for (int32_t k = 0, count = d.edTris.Count(E); k < count; ++k)
        if (d.trValid[static_cast<size_t>(tris[k])])
            ++n;
    return n;
}

void SimpQuadricCost::EvaluateBorderEdges() {
    mesh_.SetTracked(false);
    SimpMeshData& d = mesh_.Write();
    for (int32_t e = 1; e <= d.NumEdges(); ++e) {
        if (!d.edEnds[static_cast<size_t>(e)].Valid)
            continue;
        d.edEnds[static_cast<size_t>(e)].Border = false;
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
            d.edEnds[static_cast<size_t>(e)].Border = true;
            AddBorderQuadric(e);
        }
    }
}

bool SimpQuadricCost::IsBitmapBoundary(int32_t E) const {
    Check(E);
    const SimpMeshData& d = mesh_.Read();
    bool haveFirst = false;
    int32_t bitmap = 0;
    const int32_t* tris = d.edTris.Data(E);
    for (int32_t k = 0, count = d.edTris.Count(E); k < count; ++k) {
        const size_t t = static_cast<size_t>(tris[k]);
        if (!d.trValid[t])
            continue;
        if (!haveFirst) {
            haveFirst = true;
            bitmap = d.trLook[t].Bitmap;
        } else if (d.trLook[t].Bitmap != bitmap) {
            return true;
        }
    }
    return false;
}

bool SimpQuadricCost::IsTextureSeam(int32_t E) const {
    Check(E);
    const SimpMeshData& d = mesh_.Read();
    if (d.edTris.Count(E) < 2)
        return false;
    const int32_t t1 = d.edTris.Data(E)[0];
    const int32_t t2 = d.edTris.Data(E)[1];
    if (!d.trValid[static_cast<size_t>(t1)] || !d.trValid[static_cast<size_t>(t2)])
        return false;
    const SimpEdgeEnds ends = d.edEnds[static_cast<size_t>(E)];
    Point2D a1{}, b1{}, a2{}, b2{};
    mesh_.GetTexCoordsOfEdgePts(t1, ends.PtA, ends.PtB, a1, b1);
    mesh_.GetTexCoordsOfEdgePts(t2, ends.PtA, ends.PtB, a2, b2);
    return a1[0] != a2[0] || a1[1] != a2[1] || b1[0] != b2[0] || b1[1] != b2[1];
}

bool SimpQuadricCost::IsColorBoundary(int32_t E) const {
    Check(E);
    const SimpMeshData& d = mesh_.Read();
    const SimpTriLook* first = nullptr;
    const int32_t* tris = d.edTris.Data(E);
    for (int32_t k = 0, count = d.edTris.Count(E); k < count; ++k) {
        const size_t t = static_cast<size_t>(tris[k]);
        if (!d.trValid[t])
            continue;
        if (!first) {
            first = &d.trLook[t];
            continue;
        }
        // The walk ends at the second valid triangle.
        return first->Bitmap == 0 && d.trLook[t].Bitmap == 0 && first->Color != d.trLook[t].Color;
    }
    return false;
}

bool SimpQuadricCost::BorderPlane(int32_t E, PlaneEquation& Plane) const {
    const SimpMeshData& d = mesh_.Read();
    const int32_t* tris = d.edTris.Data(E);
    int32_t tri = 0;
    for (int32_t k = 0, count = d.edTris.Count(E); k < count; ++k) {
        if (d.trValid[static_cast<size_t>(tris[k])]) {
            tri = tris[k];
            break;
        }
    }
    const SimpEdgeEnds ends = d.edEnds[static_cast<size_t>(E)];
    const int32_t A = ends.PtA, B = ends.PtB;
    if (tri == 0 || A == B)
        return false;
    const SimpTriLinks& l = d.trLinks[static_cast<size_t>(tri)];
    int32_t C = 0;
    for (const int32_t corner : {l.Pt1, l.Pt2, l.Pt3}) {
        if (corner != A && corner != B) {
            C = corner;
            break;
        }
    }
    if (C == 0)
        return false;
    const Vector3D& posA = d.ptPos[static_cast<size_t>(A)];
    Vector3D u{}, w{}, v{}, n{};
    VectorFromTo(posA, d.ptPos[static_cast<size_t>(B)], u);
    // An edge of no length, or a triangle whose third corner lies on the edge's line, has no
    // constraint plane; it adds nothing instead of failing the whole reduction.
    if (VectorLength(u) == 0)
        return false;
    Normalize(u, u);
    VectorFromTo(posA, d.ptPos[static_cast<size_t>(C)], w);
    const double s = DotProduct(u, w);
    for (size_t k = 0; k < 3; ++k)
        v[k] = CheckedValue(w[k] - s * u[k]);
    if (VectorLength(v) == 0)
        return false;
    Normalize(v, n);
    const double dist = -DotProduct(n, posA);
    Plane = {2 * n[0], 2 * n[1], 2 * n[2], 2 * dist};
    return true;
}

void SimpQuadricCost::AddBorderQuadric(int32_t E) {
    Check(E);
    mesh_.SetTracked(false);
    PlaneEquation plane{};
    if (!BorderPlane(E, plane))
        return;
    SimpMeshData& d = mesh_.Write();
    const SimpEdgeEnds ends = d.edEnds[static_cast<size_t>(E)];
    d.ptQuadric[static_cast<size_t>(ends.PtA)].AddPlane(plane);
    d.ptQuadric[static_cast<size_t>(ends.PtB)].AddPlane(plane);
}

void SimpQuadricCost::AddBorderQuadricToPt(int32_t Pt, int32_t E) {
    Check(E);
    mesh_.SetTracked(false);
    PlaneEquation plane{};
    if (BorderPlane(E, plane)) {
        mesh_.CheckPoint(Pt);
        mesh_.Write().ptQuadric[static_cast<size_t>(Pt)].AddPlane(plane);
    }
}

double SimpQuadricCost::GetEdgCost(int32_t E) const {
    if (E < 0 || E > mesh_.NumEdges())
        return -1;
    return mesh_.Read().edCosts[static_cast<size_t>(E)].Cost;
}
