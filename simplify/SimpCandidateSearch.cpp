#include "simplify/SimpCandidateSearch.h"

#include "math/mdlMatrixFunctions.h"

#include <algorithm>
#include <utility>

namespace {

// Costs at or above this are never chosen.
constexpr double kCostCeiling = 1e32;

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
    double best = kCostCeiling;
    const double lower = CandCost;
    int32_t found = -1;
    for (int32_t i = 1; i <= mesh_.NumEdges(); ++i) {
        const SimpEdge& edge = mesh_.Edge(i);
        if (edge.Valid && !IsEdgeRejected(i, Rejected) && edge.Cost < best && edge.Cost >= lower &&
            i != PrevEdge) {
            best = edge.Cost;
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
    // queue whose cost is at least the last answer's. Edges below that bound and rejected edges
    // are taken out while the search runs and put back at its end. PrevEdge sits out only the
    // first scan, as the literal form lets it back in once the first candidate replaced it.
    SimpEdgeQueue& queue = mesh_.Queue();
    setAside_.clear();
    double lower = CandCost;
    bool prevSetAside = false;
    bool firstScan = true;
    int32_t result = -1;
    for (;;) {
        while (!queue.Empty() &&
               (queue.TopCost() < lower || (firstScan && PrevEdge > 0 && queue.TopEdge() == PrevEdge))) {
            if (queue.TopEdge() == PrevEdge && firstScan)
                prevSetAside = true;
            else
                setAside_.push_back(queue.TopEdge());
            queue.Pop();
        }
        if (queue.Empty() || queue.TopCost() >= kCostCeiling)
            break;
        const int32_t c = queue.TopEdge();
        CandCost = queue.TopCost();
        lower = CandCost;
        if (firstScan) {
            firstScan = false;
            if (prevSetAside)
                queue.Update(PrevEdge, mesh_.Edge(PrevEdge).Cost);
        }
        if (Passes(c)) {
            result = c;
            break;
        }
        setAside_.push_back(c);
        queue.Pop();
    }
    if (firstScan && prevSetAside)
        queue.Update(PrevEdge, mesh_.Edge(PrevEdge).Cost);
    for (const int32_t e : setAside_)
        queue.Update(e, mesh_.Edge(e).Cost);
    setAside_.clear();
    return result;
}

bool SimpCandidateSearch::Passes(int32_t E) const {
    return !CheckDegenerateTris(E) && !CheckNormalFlip(E) && CheckLinkCondition(E);
}

template <typename Test> bool SimpCandidateSearch::AnyRemainingTri(int32_t E, Test test) const {
    const SimpEdge& edge = mesh_.Edge(E);
    for (const int32_t end : {edge.PtA, edge.PtB}) {
        for (const int32_t t : mesh_.Pt(end).Tris) {
            if (mesh_.Tri(t).Valid && !edge.Tris.Contains(t) && test(t))
                return true;
        }
    }
    return false;
}

void SimpCandidateSearch::MovedCorners(int32_t Tri, int32_t E, Vector3D& Q1, Vector3D& Q2,
                                       Vector3D& Q3) const {
    const SimpEdge& edge = mesh_.Edge(E);
    const SimpTriangle& t = mesh_.Tri(Tri);
    const auto corner = [&](int32_t pt, Vector3D& q) {
        if (pt == edge.PtA || pt == edge.PtB)
            CopyVector(q, edge.Target);
        else
            CopyVector(q, mesh_.Pt(pt).Pos);
    };
    corner(t.Pt1, Q1);
    corner(t.Pt2, Q2);
    corner(t.Pt3, Q3);
}

bool SimpCandidateSearch::CheckDegenerateTris(int32_t E) const {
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
    return AnyRemainingTri(E, [&](int32_t t) {
        Vector3D q1{}, q2{}, q3{}, stored{};
        PlaneEquation moved{};
        MovedCorners(t, E, q1, q2, q3);
        // The new normal (Q3 - Q1) x (Q2 - Q1) against the stored one.
        PlaneFromPoints(q1, q2, q3, moved);
        NegateVector(moved);
        CopyVector(stored, mesh_.Tri(t).Plane);
        return angleBetVectors(moved, stored) > 90.0;
    });
}

bool SimpCandidateSearch::CheckLinkCondition(int32_t E) const {
    if (mesh_.IsFast())
        return CheckLinkConditionFast(E);
    const SimpEdge& edge = mesh_.Edge(E);
    const SimpPoint& a = mesh_.Pt(edge.PtA);
    const SimpPoint& b = mesh_.Pt(edge.PtB);
    if (a.Edges.Count() < 1)
        return true;
    for (const int32_t ea : a.Edges) {
        if (!mesh_.Edge(ea).Valid || ea == E)
            continue;
        for (const int32_t eb : b.Edges) {
            if (!mesh_.Edge(eb).Valid || eb == E)
                continue;
            if (EdgesShareThirdPt(ea, eb, E) && CountOuterTris(ea, eb, E) > 2)
                return false;
        }
    }
    return true;
}

int32_t SimpCandidateSearch::FarEnd(int32_t EdgeA, int32_t E) const {
    const SimpEdge& edge = mesh_.Edge(E);
    const SimpEdge& ea = mesh_.Edge(EdgeA);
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
    const SimpEdge& eb = mesh_.Edge(EdgeB);
    return x == eb.PtA || x == eb.PtB;
}

int32_t SimpCandidateSearch::CountOuterTris(int32_t EdgeA, int32_t EdgeB, int32_t E) const {
    const SimpEdge& edge = mesh_.Edge(E);
    // Only an edge between exactly two triangles counts anything.
    if (edge.Tris.Count() != 2)
        return 0;
    const int32_t own1 = edge.Tris.At(0);
    const int32_t own2 = edge.Tris.At(1);
    int32_t n = 0;
    for (const int32_t side : {EdgeA, EdgeB}) {
        for (const int32_t t : mesh_.Edge(side).Tris) {
            if (mesh_.Tri(t).Valid && t != own1 && t != own2)
                ++n;
        }
    }
    return n;
}

bool SimpCandidateSearch::CheckLinkConditionFast(int32_t E) const {
    const SimpEdge& edge = mesh_.Edge(E);
    // Every count is 0 unless the edge lies between exactly two triangles.
    if (edge.Tris.Count() != 2)
        return true;
    // The edges at PtA by their far end; an edge at PtB shares a third point with exactly those
    // filed under one of its own ends.
    std::vector<std::pair<int32_t, int32_t>> byFarEnd;
    for (const int32_t ea : mesh_.Pt(edge.PtA).Edges) {
        if (!mesh_.Edge(ea).Valid || ea == E)
            continue;
        const int32_t x = FarEnd(ea, E);
        if (x != 0)
            byFarEnd.emplace_back(x, ea);
    }
    if (byFarEnd.empty())
        return true;
    std::sort(byFarEnd.begin(), byFarEnd.end());
    for (const int32_t eb : mesh_.Pt(edge.PtB).Edges) {
        const SimpEdge& b = mesh_.Edge(eb);
        if (!b.Valid || eb == E)
            continue;
        for (const int32_t y : {b.PtA, b.PtB}) {
            auto it = std::lower_bound(byFarEnd.begin(), byFarEnd.end(), std::make_pair(y, 0));
            for (; it != byFarEnd.end() && it->first == y; ++it)
                if (CountOuterTris(it->second, eb, E) > 2)
                    return false;
            if (b.PtA == b.PtB)
                break;
        }
    }
    return true;
}
