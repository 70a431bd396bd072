/*
 * Works out what contracting each edge costs and where the merged point goes. Triangle planes are
 * summed into point quadrics, constrained edges add a plane to both their ends, and CostEdge then
 * sums the two ends, picks a target and evaluates the form there. The point quadrics must
 * therefore be complete before EvaluateCostOfAllEdges runs. The single-edge methods do the same in
 * steps, through the quadric and target stored at the edge. CostEdge, unlike the evaluations that
 * start a step, leaves the mesh's tracking as it finds it, because that state decides what it
 * stores.
 */
#include "simplify/SimpQuadricCost.h"

#include "math/mdlMatrixFunctions.h"
#include "simplify/SimpFlagScope.h"
#include "simplify/SimpTargets.h"

#include <cmath>

using simptarget::FreeTarget;
using simptarget::QuadraticForm;
using simptarget::TargetOnEdge;

// Edges are numbered from 1, but 0 passes too: the edge arrays have a slot 0.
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
        // The planes go on top of what the quadric already holds, so a second run would count each
        // of them twice. No triangle is tested for validity here, unlike in EvaluateQuadricOfPt.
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

// Starts from nothing and overwrites Q, where the Evaluate methods add to it. Anything else that
// was in Q, such as a lock quadric, is gone afterwards and has to be added again by the caller.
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
        // Relies on the Border flag as last stored and does not decide anew whether the edge is
        // constrained. An edge without a usable plane adds nothing.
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
    Vector3D target{};
    double cost = 0;
    // In geometry-only mode the target may lie anywhere in space, otherwise it is sought on the
    // edge. Outside that mode free stays false, so the target is stored below and not left due.
    const bool free = options_.ProcessGeomOnly && FreeTarget(sum, target);
    if (free || (!options_.ProcessGeomOnly && TargetOnEdge(sum, a, b, target))) {
        cost = QuadraticForm(sum, target);
    } else {
        // The fallback: A unless B costs less; the cost is the one found for the end taken.
        const double costA = QuadraticForm(sum, a);
        target = a;
        cost = costA;
        if (costA != 0) {
            const double costB = QuadraticForm(sum, b);
            // Equal costs go to B: 3 against 3 takes B, 2 against 5 keeps A. Fallback has the same
            // rule, and the two must agree or an edge would get another target depending on the
            // path taken. A cost of exactly 0 at A ends the search before B is tried.
            if (!(costA < costB)) {
                target = b;
                cost = costB;
            }
        }
    }
    // The fast form, while it follows the contractions and when it costs every edge before
    // them, leaves the sum to be made when needed (nothing of its own reads it), and a free
    // target to be made again from it when read: a candidate's is, the others are mostly costed
    // again first.
    if (mesh_.Tracked() || costingAll_) {
        d.LeaveDue(e, free);
        if (!free)
            d.edTarget[e] = target;
    } else {
        d.edQuadric[e] = sum;
        d.edTarget[e] = target;
    }
    // SetCost is for an edge whose place in the queue must follow its cost. The direct write
    // leaves the queue alone, which suits EvaluateCostOfAllEdges because it queues all edges
    // afterwards.
    if (Queued)
        mesh_.SetCost(E, cost);
    else
        d.edCosts[e].Cost = cost;
}

void SimpQuadricCost::EvaluateCostOfAllEdges() {
    mesh_.SetTracked(false);
    SimpMeshData& d = mesh_.Write();
    // Left due until read or changed: every step from outside settles them first.
    SimpFlagScope all(costingAll_, mesh_.IsFast());
    costedAnyBorder_ = d.edEnds[0].Border;
    for (int32_t e = 1; e <= d.NumEdges(); ++e) {
        const SimpEdgeEnds ends = d.edEnds[static_cast<size_t>(e)];
        // Comes before the validity test, so the Border flag of an invalid edge counts as well, as
        // does that of slot 0 above.
        costedAnyBorder_ = costedAnyBorder_ || ends.Border;
        if (!ends.Valid)
            continue;
        CostEdge(e, false);
        // The fast contraction's stamp (SimpContraction::Track): the versions its ends start
        // from, their indices.
        SimpEdgeCost& c = d.edCosts[static_cast<size_t>(e)];
        c.StampA = static_cast<uint32_t>(ends.PtA);
        c.StampB = static_cast<uint32_t>(ends.PtB);
    }
    // The queue is built once from all of them.
    mesh_.QueueAllEdges();
    mesh_.SetFreshlyCosted(true);
    costedWith_ = options_;
}

// Has to run before EvaluateTargetGeomOnly or EvaluateTargetOnEdge, which solve from the quadric
// stored here and do not renew it.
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

// Tries each end by writing it into the edge's target, because EvaluateCostOfEdge takes the
// position from there. With costs 4 at A and 1 at B the target is A, then B, and stays B. Only the
// target is kept; the costs found are not stored.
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
    // A target left due by CostEdge has to be made before it is read below. The quadric is summed
    // afresh from the ends, so it does not matter whether the edge's own is still due.
    d.SettleTarget(static_cast<size_t>(E));
    const SimpEdgeEnds ends = d.edEnds[static_cast<size_t>(E)];
    SimpQuadric sum;
    sum.SetSum(d.ptQuadric[static_cast<size_t>(ends.PtA)], d.ptQuadric[static_cast<size_t>(ends.PtB)]);
    return QuadraticForm(sum, d.edTarget[static_cast<size_t>(E)]);
}

// The edge's list can hold triangles that are no longer valid, so its length alone would not tell
// a border edge.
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
        // One valid triangle makes an open border, which is constrained in every mode. The bitmap
        // test needs no option, while seams and colours each have their own. An edge with no valid
        // triangle fails all the tests and stays unconstrained.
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
            // The flag is reset on each run but the point quadrics are not, so running this twice
            // without rebuilding them adds each plane again.
            AddBorderQuadric(e);
        }
    }
}

// Every valid triangle is compared with the first one, so an edge shared by three with bitmaps 4,
// 4 and 7 is a boundary.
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

// Looks at the first two listed triangles only, and both must be valid.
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
    // Both triangles were asked for A and B in the same order, so each end is compared with
    // itself. The comparison is exact: 0.5 against 0.5001 is a seam.
    return a1[0] != a2[0] || a1[1] != a2[1] || b1[0] != b2[0] || b1[1] != b2[1];
}

// Colours matter only between two triangles whose Bitmap is 0. A difference in bitmaps is left to
// IsBitmapBoundary, which EvaluateBorderEdges asks first.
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

// Builds the plane that contains the edge and stands at a right angle to its first valid triangle.
// The normal is the part of A to C that is perpendicular to the edge, C being the third corner.
// With A (0, 0, 0), B (2, 0, 0) and C (1, 3, 0), s is 1, v is (0, 3, 0) and the plane is (0, 2, 0,
// 0). Returns false, leaving Plane untouched, when there is no such plane.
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
    // Triangle numbers start at 1, so 0 still means that no valid one was found.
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
    // Doubling all four entries keeps the plane where it is but makes its squared distance count
    // four times as much as that of a unit plane.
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
    // Both ends get the full plane, so the sum that CostEdge makes for this edge holds it twice.
    d.ptQuadric[static_cast<size_t>(ends.PtA)].AddPlane(plane);
    d.ptQuadric[static_cast<size_t>(ends.PtB)].AddPlane(plane);
}

// Pt need not be an end of E; that is up to the caller. It is checked only once a plane is found,
// so an edge without one returns quietly whatever Pt is.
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
    // Answers -1 for an index out of range where Check would raise an error. Otherwise it gives
    // the stored cost, which is as old as the last costing of the edge.
    if (E < 0 || E > mesh_.NumEdges())
        return -1;
    return mesh_.Read().edCosts[static_cast<size_t>(E)].Cost;
}
