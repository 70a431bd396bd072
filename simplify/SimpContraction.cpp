#include "simplify/SimpContraction.h"

#include "simplify/SimpFlagScope.h"
#include "simplify/SimpPointSelection.h"
#include "simplify/SimpQuadricCost.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// Lists up to this long (together) are merged by looking through them, longer ones by marks.
constexpr int32_t kShortList = 32;

// Caption entries of the driver's texts.
constexpr int32_t kMsgImproperTexCoords = 3;
constexpr int32_t kMsgInvalidTri = 4;

Point2D Between(const Point2D& From, const Point2D& To, double F) {
    return {From[0] + F * (To[0] - From[0]), From[1] + F * (To[1] - From[1])};
}

bool SamePair(const Point2D& A, const Point2D& B) {
    return A[0] == B[0] && A[1] == B[1];
}

// Bit for bit, so that -0 differs from 0 and a NaN equals the same NaN.
template <size_t N> bool SameBits(const std::array<double, N>& A, const std::array<double, N>& B) {
    for (size_t k = 0; k < N; ++k)
        if (std::bit_cast<uint64_t>(A[k]) != std::bit_cast<uint64_t>(B[k]))
            return false;
    return true;
}

bool SameBits(double A, double B) {
    return std::bit_cast<uint64_t>(A) == std::bit_cast<uint64_t>(B);
}

// The unit plane of a triangle from its corners as they are: the normal (P3 - P1) x (P2 - P1),
// the other way from the points' plane, with its d. False for corners on one line.
bool UnitPlane(const SimpMeshData& d, int32_t Tri, PlaneEquation& Unit) {
    const SimpTriLinks& l = d.trLinks[static_cast<size_t>(Tri)];
    PlaneEquation plane{};
    PlaneFromPoints(d.ptPos[static_cast<size_t>(l.Pt1)], d.ptPos[static_cast<size_t>(l.Pt2)],
                    d.ptPos[static_cast<size_t>(l.Pt3)], plane);
    const double a = plane[0], b = plane[1], c = plane[2], dd = plane[3];
    const double s = b * b + a * a + c * c;
    if (s == 0)
        return false;
    const double L = std::sqrt(s);
    Unit = {-a / L, -b / L, -c / L, -dd / L};
    return true;
}

} // namespace

int32_t SimpContraction::ContractEdge(int32_t E) {
    mesh_.CheckEdge(E);
    if (!mesh_.Read().edEnds[static_cast<size_t>(E)].Valid)
        return 0;
    const bool fast = mesh_.IsFast();
    if (fast)
        Track();
    SimpFlagScope inside(contracting_);
    SimpMeshData& d = mesh_.Write();
    const SimpEdgeEnds ends = d.edEnds[static_cast<size_t>(E)];
    if (fast) {
        // What the candidate search tests changes only around the edge's ends: the edges it
        // parked there are tried again.
        for (const int32_t end : {ends.PtA, ends.PtB}) {
            mesh_.UnparkAt(end);
            for (int32_t k = 0; k < d.ptEdges.Count(end); ++k) {
                const int32_t e = d.ptEdges.Data(end)[k];
                if (d.edEnds[static_cast<size_t>(e)].Valid) {
                    mesh_.UnparkAt(d.edEnds[static_cast<size_t>(e)].PtA);
                    mesh_.UnparkAt(d.edEnds[static_cast<size_t>(e)].PtB);
                }
            }
        }
    }
    int32_t S = ends.PtA;
    int32_t R = ends.PtB;
    // A selected end point survives; only R is looked at, so with both selected PtA goes.
    if (selection_.IsPtSelected(R))
        std::swap(S, R);
    d.SettleTarget(static_cast<size_t>(E));
    const Vector3D target = d.edTarget[static_cast<size_t>(E)];
    if (!options_.ProcessGeomOnly)
        EvaluateTexCoordsOfAffectedTris(E, target, S, R);
    mesh_.Invalidate(E);
    const Vector3D from = d.ptPos[static_cast<size_t>(S)];
    d.ptPos[static_cast<size_t>(S)] = target;
    int32_t removed = 0;
    for (int32_t i = 0; i < d.edTris.Count(E); ++i) {
        const int32_t t = d.edTris.Data(E)[i];
        if (d.trValid[static_cast<size_t>(t)]) {
            RemoveTri(t, E);
            if (fast)
                MarkCornersDirty(t);
            ++removed;
        }
    }
    MergeTrisOfPts(S, R);
    MergeEdgesOfPts(S, R);
    RedirectTrisOfPt(S, R);
    // Whatever way the contraction ends, an edge renamed from R that was not costed again has
    // its quadric summed before R's next use.
    struct SettleRenamed {
        const SimpMeshData& d;
        int32_t R;
        ~SettleRenamed() {
            for (int32_t k = 0, n = d.ptEdges.Count(R); k < n; ++k)
                d.SettleRenamed(static_cast<size_t>(d.ptEdges.Data(R)[k]));
        }
    } settle{d, R};
    RedirectEdgesOfPt(S, R);
    d.ptValid[static_cast<size_t>(R)] = false;
    if (fast)
        UpdateNeighbourhoodFast(S, !SameBits(from, target));
    else
        UpdateNeighbourhood(S);
    return removed;
}

void SimpContraction::UpdateNeighbourhood(int32_t S) {
    affectedOf_ = 0;
    FindAffectedPtsAndEdges(S);
    EvaluatePlaneOfAffectedTris(S);
    RebuildAffected();
}

void SimpContraction::RebuildAffected() {
    SimpMeshData& d = mesh_.Write();
    for (const int32_t p : affectedPts_)
        d.ptQuadric[static_cast<size_t>(p)].Clear();
    for (const int32_t p : affectedPts_)
        cost_.EvaluateQuadricOfPt(p);
    for (const int32_t p : affectedPts_) {
        for (int32_t i = 0; i < d.ptEdges.Count(p); ++i) {
            const int32_t e = d.ptEdges.Data(p)[i];
            if (d.edEnds[static_cast<size_t>(e)].Valid && d.edEnds[static_cast<size_t>(e)].Border)
                cost_.AddBorderQuadricToPt(p, e);
        }
    }
    if (options_.LockSelVertices)
        selection_.LockSelectedPts(mesh_);
    for (const int32_t e : affectedEdges_)
        cost_.CostEdge(e, true);
}

void SimpContraction::Track() {
    const uint64_t selection = selection_.Version();
    if (mesh_.Tracked() && trackedOptions_ == options_ && trackedSelection_ == selection &&
        nextVersion_ < 0xF0000000u)
        return;
    const SimpMeshData& d = mesh_.Read();
    const size_t pts = static_cast<size_t>(d.NumPts()) + 1;
    const size_t edges = static_cast<size_t>(d.NumEdges()) + 1;
    points_.resize(pts);
    planes_.resize(static_cast<size_t>(d.NumTris()) + 1);
    planes_.zero();
    for (size_t p = 0; p < pts; ++p)
        points_[p].version = static_cast<uint32_t>(p);
    nextVersion_ = static_cast<uint32_t>(pts);
    // Right after EvaluateCostOfAllEdges (with these options) every edge was costed from its
    // ends as they are, and stamped with their indices, the versions they start from here. Only
    // then: the first contraction changes the mesh.
    const bool costed = mesh_.FreshlyCosted() && cost_.costedWith_ == options_;
    mesh_.SetFreshlyCosted(false);
    // A border mark passes only from one edge to another while the contractions are followed:
    // with none now, none appears, and rebuilding a quadric need not look at the edges.
    anyBorder_ = costed ? cost_.costedAnyBorder_ : false;
    for (size_t e = 0; e < edges && !anyBorder_ && !costed; ++e)
        anyBorder_ = d.edEnds[e].Border;
    // Every quadric is to be rebuilt when a contraction first reaches it, and stays as it is
    // where the rebuild gives the same bits. An edge costed with its ends' quadrics as they are
    // (the fresh costing) is then not costed again; any other is.
    const bool lock = options_.LockSelVertices;
    for (size_t p = 0; p < pts; ++p) {
        const bool known =
            costed && p != 0 && d.ptValid[p] && !(lock && selection_.IsPtSelected(static_cast<int32_t>(p)));
        points_[p].flags = known ? kDirty : kDirty | kStale;
    }
    // The ends of the border edges: only their rebuilds read the edges at a point (a scan has
    // borders at a few holes; the edge records of every other neighbour are then not fetched).
    if (anyBorder_)
        for (size_t e = 0; e < edges; ++e)
            if (d.edEnds[e].Border)
                MarkBorder(d.edEnds[e].PtA, d.edEnds[e].PtB);
    if (!costed) {
        // The stamps are this class's bookkeeping kept beside the costs, not part of the mesh:
        // written through the read-only view, which counts no change.
        for (size_t e = 0; e < edges; ++e) {
            SimpEdgeCost& c = d.edCosts[e];
            c.StampA = 0;
            c.StampB = 0;
        }
    }
    trackedOptions_ = options_;
    trackedSelection_ = selection;
    mesh_.UnparkAll();
    mesh_.SetTracked(true);
}

void SimpContraction::MarkDirty(int32_t Pt) {
    points_[static_cast<size_t>(Pt)].flags |= kDirty;
}

void SimpContraction::MarkBorder(int32_t PtA, int32_t PtB) {
    points_[static_cast<size_t>(PtA)].flags |= kBorder;
    points_[static_cast<size_t>(PtB)].flags |= kBorder;
}

void SimpContraction::MarkCornersDirty(int32_t Tri) {
    const SimpTriLinks& l = mesh_.Read().trLinks[static_cast<size_t>(Tri)];
    MarkDirty(l.Pt1);
    MarkDirty(l.Pt2);
    MarkDirty(l.Pt3);
}

void SimpContraction::Bump(int32_t Pt) {
    points_[static_cast<size_t>(Pt)].version = nextVersion_++;
    points_[static_cast<size_t>(Pt)].flags |= kStale;
}

bool SimpContraction::IsAround(int32_t P) const {
    return aroundMarked_ ? ptMarks_[static_cast<size_t>(P)] == round_
                         : std::find(around_.begin(), around_.end(), P) != around_.end();
}

void SimpContraction::UpdateNeighbourhoodFast(int32_t S, bool SMoved) {
    SimpMeshData& d = mesh_.Write();
    const bool lock = options_.LockSelVertices;
    if (lock) {
        // A selection naming a point outside the mesh fails in the lock, part way through:
        // left to the literal sequence, so that it fails at the same place.
        for (const int32_t p : selection_.SelectedPts()) {
            if (p < 0 || p > d.NumPts()) {
                mesh_.SetTracked(false);
                UpdateNeighbourhood(S);
                return;
            }
        }
    }
    affectedOf_ = S;
    if (SMoved)
        Bump(S);
    MarkDirty(S);

    // The planes of S's triangles, where a corner moved or changed since they were computed.
    for (int32_t k = 0; k < d.ptTris.Count(S); ++k) {
        const int32_t t = d.ptTris.Data(S)[k];
        if (!d.trValid[static_cast<size_t>(t)])
            continue;
        uint8_t& state = planes_[static_cast<size_t>(t)];
        if (!SMoved && state == kPlaneExact)
            continue;
        if (!SMoved && state == kPlaneDegenerate) {
            caption_(kMsgInvalidTri);
            continue;
        }
        const SimpTriLinks& l = d.trLinks[static_cast<size_t>(t)];
        PlaneEquation unit{};
        if (UnitPlane(d, t, unit)) {
            if (!SameBits(unit, d.trPlane[static_cast<size_t>(t)])) {
                d.trPlane[static_cast<size_t>(t)] = unit;
                MarkCornersDirty(t);
            }
            state = kPlaneExact;
        } else {
            caption_(kMsgInvalidTri);
            state = kPlaneDegenerate;
        }
        // Its corners moved or changed: so may have the constraint planes of its border sides.
        for (const int32_t side : {l.Edg1, l.Edg2, l.Edg3}) {
            if (d.edEnds[static_cast<size_t>(side)].Valid && d.edEnds[static_cast<size_t>(side)].Border) {
                MarkCornersDirty(t);
                break;
            }
        }
    }

    // The affected points: S and the far ends of its valid edges. Few are looked through, many
    // (a flat patch gathers hundreds of edges at one point) found by marks.
    aroundMarked_ = d.ptEdges.Count(S) > kShortList / 2;
    if (aroundMarked_)
        NextRound();
    around_.clear();
    for (int32_t k = 0; k < d.ptEdges.Count(S); ++k) {
        const int32_t e = d.ptEdges.Data(S)[k];
        if (!d.edEnds[static_cast<size_t>(e)].Valid)
            continue;
        for (const int32_t end :
             {d.edEnds[static_cast<size_t>(e)].PtA, d.edEnds[static_cast<size_t>(e)].PtB}) {
            if (IsAround(end))
                continue;
            if (aroundMarked_)
                ptMarks_[static_cast<size_t>(end)] = round_;
            around_.push_back(end);
        }
    }

    // Their quadrics, rebuilt where an input changed; a new version where the bits did. A rebuild
    // reads no quadric, so the new ones are stored once all are made: if one fails, the edge
    // quadrics left due are still summed from the quadrics they were due from.
    try {
        rebuilt_.clear();
        for (const int32_t p : around_) {
            const bool locked = lock && selection_.IsPtSelected(p);
            if (!(points_[static_cast<size_t>(p)].flags & kDirty) && !locked)
                continue;
            SimpQuadric q;
            cost_.RebuildQuadric(p, q, anyBorder_ && (points_[static_cast<size_t>(p)].flags & kBorder));
            if (locked)
                SimpPointSelection::AddLock(q, d.ptPos[static_cast<size_t>(p)]);
            if (!SameBits(q.q, d.ptQuadric[static_cast<size_t>(p)].q))
                rebuilt_.push_back({p, q});
        }
        for (const int32_t p : around_)
            points_[static_cast<size_t>(p)].flags &= static_cast<uint8_t>(~kDirty);
        for (const Rebuilt& r : rebuilt_) {
            d.ptQuadric[static_cast<size_t>(r.point)] = r.quadric;
            Bump(r.point);
        }
    } catch (...) {
        // A constraint plane failed: the literal sequence fails at the same place and leaves
        // the quadrics as it does.
        mesh_.SetTracked(false);
        affectedOf_ = 0;
        FindAffectedPtsAndEdges(S);
        RebuildAffected();
        return;
    }

    // Every selected point gets one more lock; an unaffected one keeps the costs of its edges,
    // which no longer match its quadric.
    if (lock) {
        for (const int32_t p : selection_.SelectedPts()) {
            if (IsAround(p))
                continue;
            // Its edges keep their costs, and their quadrics as they were.
            for (int32_t k = 0; k < d.ptEdges.Count(p); ++k)
                d.SettleQuadric(static_cast<size_t>(d.ptEdges.Data(p)[k]));
            SimpPointSelection::AddLock(d.ptQuadric[static_cast<size_t>(p)], d.ptPos[static_cast<size_t>(p)]);
            Bump(p);
            for (int32_t k = 0; k < d.ptEdges.Count(p); ++k) {
                const int32_t e = d.ptEdges.Data(p)[k];
                if (!d.edEnds[static_cast<size_t>(e)].Valid)
                    continue;
                points_[static_cast<size_t>(d.edEnds[static_cast<size_t>(e)].PtA)].flags |= kStale;
                points_[static_cast<size_t>(d.edEnds[static_cast<size_t>(e)].PtB)].flags |= kStale;
            }
        }
    }

    // The affected edges whose ends are no longer those they were costed with.
    for (const int32_t p : around_) {
        if (p != S && !(points_[static_cast<size_t>(p)].flags & kStale))
            continue;
        points_[static_cast<size_t>(p)].flags &= static_cast<uint8_t>(~kStale);
        for (int32_t k = 0; k < d.ptEdges.Count(p); ++k) {
            const int32_t e = d.ptEdges.Data(p)[k];
            if (!d.edEnds[static_cast<size_t>(e)].Valid)
                continue;
            const SimpEdgeEnds ends = d.edEnds[static_cast<size_t>(e)];
            const uint32_t nowA = points_[static_cast<size_t>(ends.PtA)].version;
            const uint32_t nowB = points_[static_cast<size_t>(ends.PtB)].version;
            SimpEdgeCost& c = d.edCosts[static_cast<size_t>(e)];
            if (c.StampA == nowA && c.StampB == nowB)
                continue;
            const double before = c.Cost;
            cost_.CostEdge(e, false);
            if (!SameBits(before, c.Cost))
                mesh_.CostChanged(e, before, c.Cost);
            c.StampA = nowA;
            c.StampB = nowB;
        }
    }
}

void SimpContraction::EvaluateTexCoordsOfAffectedTris(int32_t E, const Vector3D& Target, int32_t S,
                                                      int32_t R) {
    const SimpMeshData& d = mesh_.Read();
    const Vector3D& sPos = d.ptPos[static_cast<size_t>(S)];
    const double dT = Distance(sPos, Target);
    const double dR = Distance(sPos, d.ptPos[static_cast<size_t>(R)]);
    if (dR == 0)
        return;
    const double f = dT / dR;
    // The coordinates are taken from triangles still in the mesh only, never from a removed one.
    const int32_t* own = d.edTris.Data(E);
    const int32_t ownCount = d.edTris.Count(E);
    int32_t t1 = own[0];
    if (!d.trValid[static_cast<size_t>(t1)]) {
        if (ownCount <= 1)
            return;
        t1 = own[1];
        if (!d.trValid[static_cast<size_t>(t1)])
            return;
    }
    Point2D s1{}, r1{}, s2{}, r2{}, n2{};
    mesh_.GetTexCoordsOfEdgePts(t1, S, R, s1, r1);
    if (std::sqrt((s1[1] - r1[1]) * (s1[1] - r1[1]) + (s1[0] - r1[0]) * (s1[0] - r1[0])) == 0)
        caption_(kMsgImproperTexCoords);
    const Point2D n1 = Between(s1, r1, f);
    int32_t t2 = 0;
    if (ownCount == 2 && d.trValid[static_cast<size_t>(own[1])]) {
        t2 = own[1];
        mesh_.GetTexCoordsOfEdgePts(t2, S, R, s2, r2);
        if (std::sqrt((s2[1] - r2[1]) * (s2[1] - r2[1]) + (s2[0] - r2[0]) * (s2[0] - r2[0])) == 0)
            caption_(kMsgImproperTexCoords);
        n2 = Between(s2, r2, f);
    }
    // Corners that carry the first triangle's coordinates take N1, those that carry the second
    // one's take N2; a corner across a texture seam keeps its own.
    const auto carry = [&](int32_t point, const Point2D& old1, const Point2D& old2) {
        Point2D c{};
        for (int32_t i = 0; i < d.ptTris.Count(point); ++i) {
            const int32_t t = d.ptTris.Data(point)[i];
            if (!d.trValid[static_cast<size_t>(t)] || t == t1 || t == t2)
                continue;
            mesh_.GetTexCoordsOfPt(t, point, c);
            if (SamePair(c, old1))
                mesh_.SetTexCoordsOfPt(t, point, n1);
            else if (SamePair(c, old2))
                mesh_.SetTexCoordsOfPt(t, point, n2);
        }
    };
    carry(S, s1, s2);
    carry(R, r1, r2);
}

void SimpContraction::RemoveTri(int32_t Tri, int32_t E) {
    if (!contracting_)
        mesh_.SetTracked(false);
    SimpMeshData& d = mesh_.Write();
    d.trValid[static_cast<size_t>(Tri)] = false;
    const SimpTriLinks l = d.trLinks[static_cast<size_t>(Tri)];
    int32_t sides[2] = {0, 0};
    int32_t found = 0;
    for (const int32_t side : {l.Edg1, l.Edg2, l.Edg3}) {
        if (side != E && found < 2)
            sides[found++] = side;
    }
    const int32_t kept = sides[0];
    const int32_t dropped = sides[1];
    MoveTrisOfEdge(kept, dropped);
    ReplaceEdgeOfTri(dropped, kept);
    if (d.edEnds[static_cast<size_t>(dropped)].Border) {
        d.edEnds[static_cast<size_t>(kept)].Border = true;
        if (contracting_ && mesh_.IsFast())
            MarkBorder(d.edEnds[static_cast<size_t>(kept)].PtA, d.edEnds[static_cast<size_t>(kept)].PtB);
    }
    mesh_.Invalidate(dropped);
}

void SimpContraction::ReplaceEdgeOfTri(int32_t Dropped, int32_t Kept) {
    if (!contracting_)
        mesh_.SetTracked(false);
    SimpMeshData& d = mesh_.Write();
    for (int32_t i = 0; i < d.edTris.Count(Dropped); ++i) {
        const int32_t t = d.edTris.Data(Dropped)[i];
        if (!d.trValid[static_cast<size_t>(t)])
            continue;
        SimpTriLinks& l = d.trLinks[static_cast<size_t>(t)];
        if (l.Edg1 == Dropped) {
            l.Edg1 = Kept;
            return;
        }
        if (l.Edg2 == Dropped) {
            l.Edg2 = Kept;
            return;
        }
        if (l.Edg3 == Dropped) {
            l.Edg3 = Kept;
            return;
        }
    }
}

void SimpContraction::MoveTrisOfEdge(int32_t Kept, int32_t Dropped) {
    if (!contracting_)
        mesh_.SetTracked(false);
    const SimpMeshData& d = mesh_.Read();
    for (int32_t i = 0; i < d.edTris.Count(Dropped); ++i) {
        const int32_t t = d.edTris.Data(Dropped)[i];
        if (d.trValid[static_cast<size_t>(t)])
            AddTriToEdge(Kept, t);
    }
}

void SimpContraction::AddTriToEdge(int32_t E, int32_t Tri) {
    if (!contracting_)
        mesh_.SetTracked(false);
    SimpMeshData& d = mesh_.Write();
    if (d.edTris.Contains(E, Tri))
        return;
    // It takes the place of the first removed triangle; the list never grows here.
    int32_t* tris = d.edTris.Data(E);
    for (int32_t i = 0; i < d.edTris.Count(E); ++i) {
        if (!d.trValid[static_cast<size_t>(tris[i])]) {
            tris[i] = Tri;
            return;
        }
    }
}

void SimpContraction::RedirectEdgesOfPt(int32_t S, int32_t R) {
    // Before the ends change: a quadric the fast form left due is the sum at the old ends.
    if (!contracting_)
        mesh_.SetTracked(false);
    SimpMeshData& d = mesh_.Write();
    const bool track = contracting_ && mesh_.IsFast();
    // R's edges become S's, border marks with them.
    if (track)
        points_[static_cast<size_t>(S)].flags |= points_[static_cast<size_t>(R)].flags & kBorder;
    for (int32_t i = 0; i < d.ptEdges.Count(R); ++i) {
        const int32_t e = d.ptEdges.Data(R)[i];
        SimpEdgeEnds& ends = d.edEnds[static_cast<size_t>(e)];
        // A quadric left due is the sum at the ends the edge was costed with: inside the
        // contraction, still made from R's quadric (the contraction settles what it did not cost
        // again before it ends), otherwise made now.
        if (track && S != R && (d.edDue[static_cast<size_t>(e)] & SimpMeshData::kQuadricDue) &&
            (ends.PtA == R || ends.PtB == R))
            d.LeaveRenamed(static_cast<size_t>(e), ends.PtA == R, R);
        else
            d.SettleQuadric(static_cast<size_t>(e));
        if (ends.PtA == R)
            ends.PtA = S;
        else if (ends.PtB == R)
            ends.PtB = S;
        // A border edge's constraint plane runs through its ends.
        if (track && d.edEnds[static_cast<size_t>(e)].Valid && d.edEnds[static_cast<size_t>(e)].Border) {
            MarkDirty(ends.PtA);
            MarkDirty(ends.PtB);
        }
    }
    mesh_.EdgeEndsChanged();
}

void SimpContraction::RedirectTrisOfPt(int32_t S, int32_t R) {
    SimpMeshData& d = mesh_.Write();
    const bool track = contracting_ && mesh_.IsFast();
    for (int32_t i = 0; i < d.ptTris.Count(R); ++i) {
        const int32_t t = d.ptTris.Data(R)[i];
        if (!d.trValid[static_cast<size_t>(t)])
            continue;
        SimpTriLinks& l = d.trLinks[static_cast<size_t>(t)];
        if (l.Pt1 == R)
            l.Pt1 = S;
        else if (l.Pt2 == R)
            l.Pt2 = S;
        else if (l.Pt3 == R)
            l.Pt3 = S;
        if (track)
            planes_[static_cast<size_t>(t)] = kPlaneUnknown;
    }
    if (!contracting_)
        mesh_.SetTracked(false);
}

void SimpContraction::NextRound() {
    const SimpMeshData& d = mesh_.Read();
    const auto fit = [](SimpArray<uint32_t>& marks, int32_t count) {
        if (marks.size() < static_cast<size_t>(count) + 1)
            marks.resize(static_cast<size_t>(count) + 1);
    };
    fit(triMarks_, d.NumTris());
    fit(edgeMarks_, d.NumEdges());
    fit(ptMarks_, d.NumPts());
    if (++round_ == 0) {
        // After 2^32 rounds old marks could read as new: start all marks afresh.
        triMarks_.zero();
        edgeMarks_.zero();
        ptMarks_.zero();
        round_ = 1;
    }
}

template <typename IsValid>
void SimpContraction::MergeList(SimpIndexLists<kPointListInline>& Lists, int32_t S, int32_t R,
                                SimpArray<uint32_t>& Marks, IsValid Valid) {
    const auto valid = [&](int32_t index) { return Valid(index); };
    if (!mesh_.IsFast()) {
        for (int32_t i = 0; i < Lists.Count(R); ++i) {
            const int32_t index = Lists.Data(R)[i];
            if (valid(index) && !Lists.Contains(S, index))
                Lists.Append(S, index);
        }
        return;
    }
    // The fast form also drops the entries that are no longer valid, so a point that survives
    // many contractions keeps short lists. Every reader skips such entries; they only ever
    // served to rename the ends of edges already gone.
    Lists.KeepIf(S, valid);
    if (Lists.Count(S) + Lists.Count(R) <= kShortList) {
        // Looked through: no per-index marks to fetch from memory.
        for (int32_t i = 0; i < Lists.Count(R); ++i) {
            const int32_t index = Lists.Data(R)[i];
            if (valid(index) && !Lists.Contains(S, index))
                Lists.Append(S, index);
        }
        return;
    }
    NextRound();
    for (int32_t i = 0; i < Lists.Count(S); ++i)
        Marks[static_cast<size_t>(Lists.Data(S)[i])] = round_;
    for (int32_t i = 0; i < Lists.Count(R); ++i) {
        const int32_t index = Lists.Data(R)[i];
        if (!valid(index) || Marks[static_cast<size_t>(index)] == round_)
            continue;
        Lists.Append(S, index);
        Marks[static_cast<size_t>(index)] = round_;
    }
}

void SimpContraction::MergeTrisOfPts(int32_t S, int32_t R) {
    SimpMeshData& d = mesh_.Write();
    MergeList(d.ptTris, S, R, triMarks_, [&d](int32_t t) { return d.trValid[static_cast<size_t>(t)]; });
    if (!contracting_)
        mesh_.SetTracked(false);
}

void SimpContraction::MergeEdgesOfPts(int32_t S, int32_t R) {
    SimpMeshData& d = mesh_.Write();
    MergeList(d.ptEdges, S, R, edgeMarks_,
              [&d](int32_t e) { return d.edEnds[static_cast<size_t>(e)].Valid; });
    mesh_.EdgeEndsChanged();
    if (!contracting_)
        mesh_.SetTracked(false);
}

void SimpContraction::AddAffected(std::vector<int32_t>& List, SimpArray<uint32_t>& Marks,
                                  int32_t Index) const {
    if (mesh_.IsFast()) {
        if (Marks[static_cast<size_t>(Index)] == round_)
            return;
        Marks[static_cast<size_t>(Index)] = round_;
    } else if (std::find(List.begin(), List.end(), Index) != List.end()) {
        return;
    }
    List.push_back(Index);
}

void SimpContraction::FindAffectedPtsAndEdges(int32_t S) {
    const SimpMeshData& d = mesh_.Read();
    affectedPts_.clear();
    affectedEdges_.clear();
    affectedOf_ = 0;
    NextRound();
    for (int32_t i = 0; i < d.ptEdges.Count(S); ++i) {
        const int32_t e = d.ptEdges.Data(S)[i];
        if (!d.edEnds[static_cast<size_t>(e)].Valid)
            continue;
        AddAffected(affectedPts_, ptMarks_, d.edEnds[static_cast<size_t>(e)].PtA);
        AddAffected(affectedPts_, ptMarks_, d.edEnds[static_cast<size_t>(e)].PtB);
    }
    for (const int32_t p : affectedPts_) {
        for (int32_t i = 0; i < d.ptEdges.Count(p); ++i) {
            const int32_t e = d.ptEdges.Data(p)[i];
            if (d.edEnds[static_cast<size_t>(e)].Valid)
                AddAffected(affectedEdges_, edgeMarks_, e);
        }
    }
}

const std::vector<int32_t>& SimpContraction::AffectedPts() const {
    if (affectedOf_ != 0)
        const_cast<SimpContraction*>(this)->FindAffectedPtsAndEdges(affectedOf_);
    return affectedPts_;
}

const std::vector<int32_t>& SimpContraction::AffectedEdges() const {
    if (affectedOf_ != 0)
        const_cast<SimpContraction*>(this)->FindAffectedPtsAndEdges(affectedOf_);
    return affectedEdges_;
}

void SimpContraction::EvaluatePlaneOfAffectedTris(int32_t S) {
    SimpMeshData& d = mesh_.Write();
    for (int32_t i = 0; i < d.ptTris.Count(S); ++i) {
        const int32_t t = d.ptTris.Data(S)[i];
        if (!d.trValid[static_cast<size_t>(t)])
            continue;
        // Corners on one line: the plane stays as it was.
        if (!UnitPlane(d, t, d.trPlane[static_cast<size_t>(t)]))
            caption_(kMsgInvalidTri);
    }
    if (!contracting_)
        mesh_.SetTracked(false);
}
