#include "simplify/SimpCandidateSearch.h"

#include "math/mdlMatrixFunctions.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Costs at or above this are never chosen.
constexpr double kCostCeiling = 1e32;
// The link test looks through the edges at PtA up to this many, and files more by far end.
constexpr int32_t kFewEdges = 16;

// Whether angleBetVectors(V1, V2) is above 90 degrees. Where the sign of the dot product
// settles it beyond doubt (the cosine at least 1e-6 from zero, lengths well inside the range
// where no step of the angle can overflow) it answers from that; anything else, zero vectors
// with their warning included, goes to angleBetVectors itself.
bool TurnsBeyondRightAngle(const Vector3D& V1, const Vector3D& V2) {
    const double s1 = V1[0] * V1[0] + V1[1] * V1[1] + V1[2] * V1[2];
    const double s2 = V2[0] * V2[0] + V2[1] * V2[1] + V2[2] * V2[2];
    const double d = V1[0] * V2[0] + V1[1] * V2[1] + V1[2] * V2[2];
    constexpr double kLow = 1e-150, kHigh = 1e150;
    if (s1 >= kLow && s1 <= kHigh && s2 >= kLow && s2 <= kHigh && d * d >= 1e-12 * (s1 * s2))
        return d < 0;
    return angleBetVectors(V1, V2) > 90.0;
}

} // namespace

int32_t SimpCandidateSearch::FindCandidateEdge(int32_t PrevEdge) {
    if (mesh_.IsFast())
        return FindCandidateEdgeFast(PrevEdge);
    std::vector<int32_t> rejected;
    int32_t prev = PrevEdge;
    for (;;) {
        const int32_t c = ScanCheapestEdge(prev, rejected);
        if (c == -1)
            return -1;
        if (Passes(c))
            return c;
        rejected.push_back(c);
        prev = c;
    }
}

int32_t SimpCandidateSearch::ScanCheapestEdge(int32_t PrevEdge, const std::vector<int32_t>& Rejected) {
    const SimpMeshData& d = mesh_.Read();
    double best = kCostCeiling;
    const double lower = CandCost;
    int32_t found = -1;
    for (int32_t i = 1; i <= d.NumEdges(); ++i) {
        const double cost = d.edCosts[static_cast<size_t>(i)].Cost;
        if (d.edEnds[static_cast<size_t>(i)].Valid && !IsEdgeRejected(i, Rejected) && cost < best &&
            cost >= lower && i != PrevEdge) {
            best = cost;
            found = i;
        }
    }
    if (best == kCostCeiling)
        return -1;
    CandCost = best;
    return found;
}

bool SimpCandidateSearch::IsEdgeRejected(int32_t Edge, const std::vector<int32_t>& Rejected) {
    for (const int32_t r : Rejected)
        if (r == Edge)
            return true;
    return false;
}

int32_t SimpCandidateSearch::FindCandidateEdgeFast(int32_t PrevEdge) {
    // The queue holds every valid edge of non-NaN cost ordered by (cost, index), so the scans of
    // one search meet the edges in queue order: each scan's answer is the first edge left in the
    // queue whose cost is at least the last answer's. Edges below that bound are taken out while
    // the search runs and put back at its end (or when a test fails). PrevEdge sits out only the
    // first scan, as the literal form lets it back in once the first candidate replaced it.
    //
    // A rejected edge fails again, in every later search, for as long as nothing it is tested on
    // changes (its target, the triangles and edges around its ends): while the contractions keep
    // track of the mesh, it is parked out of the queue until a contraction touches its ends
    // (SimpMesh::Park). Searches then skip exactly the edges the literal form tries and rejects.
    SimpEdgeQueue& queue = mesh_.Queue();
    const SimpMeshData& d = mesh_.Read();
    const SimpArray<SimpEdgeCost>& costs = d.edCosts;
    const bool park = mesh_.Tracked() && PrevEdge <= 0;
    if (!park)
        mesh_.UnparkAll();
    setAside_.clear();
    rejected_.clear();
    const double floor = CandCost;
    double lower = CandCost;
    bool prevSetAside = false;
    bool firstScan = true;
    int32_t result = -1;
    const auto putBack = [&] {
        if (firstScan && prevSetAside)
            queue.Update(PrevEdge, costs[static_cast<size_t>(PrevEdge)].Cost);
        for (const int32_t e : setAside_)
            queue.Update(e, costs[static_cast<size_t>(e)].Cost);
        for (const int32_t e : rejected_) {
            if (park)
                mesh_.Park(e);
            else
                queue.Update(e, costs[static_cast<size_t>(e)].Cost);
        }
        setAside_.clear();
        rejected_.clear();
    };
    try {
        int32_t top = 0;
        double topCost = 0;
        for (;;) {
            while (queue.Top(costs, top, topCost) &&
                   (topCost < lower || (firstScan && PrevEdge > 0 && top == PrevEdge))) {
                if (top == PrevEdge && firstScan)
                    prevSetAside = true;
                else
                    setAside_.push_back(top);
                queue.Remove(top);
            }
            if (!queue.Top(costs, top, topCost) || topCost >= kCostCeiling)
                break;
            const int32_t c = top;
            CandCost = topCost;
            lower = CandCost;
            if (firstScan) {
                firstScan = false;
                if (prevSetAside)
                    queue.Update(PrevEdge, costs[static_cast<size_t>(PrevEdge)].Cost);
            }
            if (PassesFast(c)) {
                result = c;
                break;
            }
            rejected_.push_back(c);
            queue.Remove(c);
        }
    } catch (...) {
        putBack();
        throw;
    }
    putBack();
    if (result == -1 && park && mesh_.NumParked() > 0) {
        // The literal search ends on the last edge it tried, the dearest of all it could try:
        // parked ones included.
        for (int32_t e = 1; e <= d.NumEdges(); ++e) {
            const double cost = costs[static_cast<size_t>(e)].Cost;
            if (mesh_.IsParked(e) && cost >= floor && cost < kCostCeiling && cost > CandCost)
                CandCost = cost;
        }
    }
    return result;
}

bool SimpCandidateSearch::Passes(int32_t E) const {
    return !CheckDegenerateTris(E) && !CheckNormalFlip(E) && CheckLinkCondition(E);
}

bool SimpCandidateSearch::PassesFast(int32_t E) {
    // The literal tests' order and answers, on the remaining triangles gathered once: every
    // area test first, then every turning test (either can fail on an overflow, and must fail
    // where the literal ones do), then the link test.
    const SimpMeshData& d = mesh_.Read();
    const SimpEdgeEnds ends = d.edEnds[static_cast<size_t>(E)];
    d.SettleTarget(static_cast<size_t>(E));
    const Vector3D& target = d.edTarget[static_cast<size_t>(E)];
    const int32_t* own = d.edTris.Data(E);
    const int32_t ownCount = d.edTris.Count(E);
    remaining_.clear();
    for (const int32_t end : {ends.PtA, ends.PtB}) {
        const int32_t* tris = d.ptTris.Data(end);
        for (int32_t k = 0, n = d.ptTris.Count(end); k < n; ++k) {
            const int32_t t = tris[k];
            if (!d.trValid[static_cast<size_t>(t)] || std::find(own, own + ownCount, t) != own + ownCount)
                continue;
            const SimpTriLinks& l = d.trLinks[static_cast<size_t>(t)];
            Moved m;
            m.tri = t;
            const int32_t corners[3] = {l.Pt1, l.Pt2, l.Pt3};
            for (int c = 0; c < 3; ++c)
                m.q[c] = corners[c] == ends.PtA || corners[c] == ends.PtB
                             ? target
                             : d.ptPos[static_cast<size_t>(corners[c])];
            remaining_.push_back(m);
        }
    }
    for (const Moved& m : remaining_) {
        const Vector3D& q1 = m.q[0];
        const Vector3D& q2 = m.q[1];
        const Vector3D& q3 = m.q[2];
        const double v1x = q2[0] - q1[0], v1y = q2[1] - q1[1], v1z = q2[2] - q1[2];
        const double v2x = q3[0] - q1[0], v2y = q3[1] - q1[1], v2z = q3[2] - q1[2];
        const double nx = v1y * v2z - v1z * v2y;
        const double ny = v1z * v2x - v1x * v2z;
        const double nz = v1x * v2y - v1y * v2x;
        // Anything not finite is left to the literal test, which fails on it.
        if (!std::isfinite(v1x + v1y + v1z + v2x + v2y + v2z + nx + ny + nz)) {
            if (!IsTriNonDegenerate(m.tri, E))
                return false;
            continue;
        }
        if (nx == 0 && ny == 0 && nz == 0)
            return false;
    }
    for (const Moved& m : remaining_) {
        PlaneEquation moved{};
        PlaneFromPoints(m.q[0], m.q[1], m.q[2], moved);
        const PlaneEquation& stored = d.trPlane[static_cast<size_t>(m.tri)];
        if (TurnsBeyondRightAngle({-moved[0], -moved[1], -moved[2]}, {stored[0], stored[1], stored[2]}))
            return false;
    }
    return CheckLinkConditionFast(E);
}

template <typename Test> bool SimpCandidateSearch::AnyRemainingTri(int32_t E, Test test) const {
    const SimpMeshData& d = mesh_.Read();
    const SimpEdgeEnds ends = d.edEnds[static_cast<size_t>(E)];
    const int32_t* own = d.edTris.Data(E);
    const int32_t ownCount = d.edTris.Count(E);
    for (const int32_t end : {ends.PtA, ends.PtB}) {
        const int32_t* tris = d.ptTris.Data(end);
        for (int32_t k = 0, n = d.ptTris.Count(end); k < n; ++k) {
            const int32_t t = tris[k];
            if (d.trValid[static_cast<size_t>(t)] && std::find(own, own + ownCount, t) == own + ownCount &&
                test(t))
                return true;
        }
    }
    return false;
}

void SimpCandidateSearch::MovedCorners(int32_t Tri, int32_t E, Vector3D& Q1, Vector3D& Q2,
                                       Vector3D& Q3) const {
    const SimpMeshData& d = mesh_.Read();
    const SimpEdgeEnds ends = d.edEnds[static_cast<size_t>(E)];
    d.SettleTarget(static_cast<size_t>(E));
    const Vector3D& target = d.edTarget[static_cast<size_t>(E)];
    const SimpTriLinks& t = d.trLinks[static_cast<size_t>(Tri)];
    const auto corner = [&](int32_t pt, Vector3D& q) {
        q = pt == ends.PtA || pt == ends.PtB ? target : d.ptPos[static_cast<size_t>(pt)];
    };
    corner(t.Pt1, Q1);
    corner(t.Pt2, Q2);
    corner(t.Pt3, Q3);
}

bool SimpCandidateSearch::CheckDegenerateTris(int32_t E) const {
    mesh_.CheckEdge(E);
    return AnyRemainingTri(E, [&](int32_t t) { return !IsTriNonDegenerate(t, E); });
}

bool SimpCandidateSearch::IsTriNonDegenerate(int32_t Tri, int32_t E) const {
    Vector3D q1{}, q2{}, q3{}, v1{}, v2{}, n{};
    MovedCorners(Tri, E, q1, q2, q3);
    VectorFromTo(q1, q2, v1);
    VectorFromTo(q1, q3, v2);
    CrossProduct(v1, v2, n);
    return n[0] != 0 || n[1] != 0 || n[2] != 0;
}

bool SimpCandidateSearch::CheckNormalFlip(int32_t E) const {
    mesh_.CheckEdge(E);
    const SimpMeshData& d = mesh_.Read();
    return AnyRemainingTri(E, [&](int32_t t) {
        Vector3D q1{}, q2{}, q3{};
        PlaneEquation moved{};
        MovedCorners(t, E, q1, q2, q3);
        // The new normal (Q3 - Q1) x (Q2 - Q1) against the stored one.
        PlaneFromPoints(q1, q2, q3, moved);
        const PlaneEquation& stored = d.trPlane[static_cast<size_t>(t)];
        return TurnsBeyondRightAngle({-moved[0], -moved[1], -moved[2]}, {stored[0], stored[1], stored[2]});
    });
}

bool SimpCandidateSearch::CheckLinkCondition(int32_t E) const {
    mesh_.CheckEdge(E);
    if (mesh_.IsFast())
        return CheckLinkConditionFast(E);
    const SimpMeshData& d = mesh_.Read();
    const SimpEdgeEnds ends = d.edEnds[static_cast<size_t>(E)];
    if (d.ptEdges.Count(ends.PtA) < 1)
        return true;
    for (int32_t i = 0; i < d.ptEdges.Count(ends.PtA); ++i) {
        const int32_t ea = d.ptEdges.Data(ends.PtA)[i];
        if (!d.edEnds[static_cast<size_t>(ea)].Valid || ea == E)
            continue;
        for (int32_t j = 0; j < d.ptEdges.Count(ends.PtB); ++j) {
            const int32_t eb = d.ptEdges.Data(ends.PtB)[j];
            if (!d.edEnds[static_cast<size_t>(eb)].Valid || eb == E)
                continue;
            if (EdgesShareThirdPt(ea, eb, E) && CountOuterTris(ea, eb, E) > 2)
                return false;
        }
    }
    return true;
}

int32_t SimpCandidateSearch::FarEnd(int32_t EdgeA, int32_t E) const {
    const SimpMeshData& d = mesh_.Read();
    const SimpEdgeEnds edge = d.edEnds[static_cast<size_t>(E)];
    const SimpEdgeEnds ea = d.edEnds[static_cast<size_t>(EdgeA)];
    if (ea.PtA != edge.PtA && ea.PtA != edge.PtB)
        return ea.PtA;
    if (ea.PtB == edge.PtA || ea.PtB == edge.PtB)
        return 0;
    return ea.PtB;
}

bool SimpCandidateSearch::EdgesShareThirdPt(int32_t EdgeA, int32_t EdgeB, int32_t E) const {
    const int32_t x = FarEnd(EdgeA, E);
    if (x == 0)
        return false;
    const SimpEdgeEnds eb = mesh_.Read().edEnds[static_cast<size_t>(EdgeB)];
    return x == eb.PtA || x == eb.PtB;
}

int32_t SimpCandidateSearch::CountOuterTris(int32_t EdgeA, int32_t EdgeB, int32_t E) const {
    const SimpMeshData& d = mesh_.Read();
    // Only an edge between exactly two triangles counts anything.
    if (d.edTris.Count(E) != 2)
        return 0;
    const int32_t own1 = d.edTris.Data(E)[0];
    const int32_t own2 = d.edTris.Data(E)[1];
    int32_t n = 0;
    for (const int32_t side : {EdgeA, EdgeB}) {
        const int32_t* tris = d.edTris.Data(side);
        for (int32_t k = 0, count = d.edTris.Count(side); k < count; ++k) {
            const int32_t t = tris[k];
            if (d.trValid[static_cast<size_t>(t)] && t != own1 && t != own2)
                ++n;
        }
    }
    return n;
}

namespace {

// Calls `step` with every live edge at `pt` other than E, in list order, while it returns true;
// false when a step stopped the walk.
template <class Step> inline bool EachOtherEdge(const SimpMeshData& d, int32_t pt, int32_t E, Step&& step) {
    const int32_t* edges = d.ptEdges.Data(pt);
    for (int32_t k = 0, n = d.ptEdges.Count(pt); k < n; ++k) {
        const int32_t e = edges[k];
        if (d.edEnds[static_cast<size_t>(e)].Valid && e != E && !step(e))
            return false;
    }
    return true;
}

} // namespace

bool SimpCandidateSearch::CheckLinkConditionFast(int32_t E) const {
    const SimpMeshData& d = mesh_.Read();
    // Every count is 0 unless the edge lies between exactly two triangles.
    if (d.edTris.Count(E) != 2)
        return true;
    const SimpEdgeEnds ends = d.edEnds[static_cast<size_t>(E)];
    farEntries_.clear();
    if (d.ptEdges.Count(ends.PtA) <= kFewEdges) {
        // The edges at PtA with their far ends, looked through for each edge at PtB: no per-point
        // array to fetch from memory. Every pair is tested, so the order makes no difference.
        EachOtherEdge(d, ends.PtA, E, [&](int32_t ea) {
            if (const int32_t x = FarEnd(ea, E); x != 0)
                farEntries_.push_back({ea, -1, x});
            return true;
        });
        if (farEntries_.empty())
            return true;
        return EachOtherEdge(d, ends.PtB, E, [&](int32_t eb) {
            const SimpEdgeEnds b = d.edEnds[static_cast<size_t>(eb)];
            for (const FarEntry& a : farEntries_)
                if ((a.far == b.PtA || a.far == b.PtB) && CountOuterTris(a.edge, eb, E) > 2)
                    return false;
            return true;
        });
    }
    // The edges at PtA filed by their far end; an edge at PtB shares a third point with exactly
    // those filed under one of its own ends.
    if (farRound_.size() < static_cast<size_t>(d.NumPts()) + 1) {
        farRound_.assign(static_cast<size_t>(d.NumPts()) + 1, 0);
        farFirst_.assign(static_cast<size_t>(d.NumPts()) + 1, -1);
        round_ = 0;
    }
    if (++round_ == 0) {
        std::fill(farRound_.begin(), farRound_.end(), 0);
        round_ = 1;
    }
    EachOtherEdge(d, ends.PtA, E, [&](int32_t ea) {
        const int32_t x = FarEnd(ea, E);
        if (x == 0)
            return true;
        const size_t at = static_cast<size_t>(x);
        const int32_t next = farRound_[at] == round_ ? farFirst_[at] : -1;
        farEntries_.push_back({ea, next, x});
        farFirst_[at] = static_cast<int32_t>(farEntries_.size()) - 1;
        farRound_[at] = round_;
        return true;
    });
    if (farEntries_.empty())
        return true;
    return EachOtherEdge(d, ends.PtB, E, [&](int32_t eb) {
        const SimpEdgeEnds b = d.edEnds[static_cast<size_t>(eb)];
        for (const int32_t y : {b.PtA, b.PtB}) {
            const size_t at = static_cast<size_t>(y);
            if (farRound_[at] != round_)
                continue;
            for (int32_t entry = farFirst_[at]; entry >= 0;
                 entry = farEntries_[static_cast<size_t>(entry)].next)
                if (CountOuterTris(farEntries_[static_cast<size_t>(entry)].edge, eb, E) > 2)
                    return false;
        }
        return true;
    });
}
