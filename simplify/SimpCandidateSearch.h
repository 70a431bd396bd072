#pragma once

#include "simplify/SimpMesh.h"

#include <cstdint>
#include <vector>

// Finds the edge to contract next: the valid edge of lowest cost, the lower index first among
// equal costs, whose contraction to its target keeps every remaining triangle around it with an
// area, turns none of them by more than 90 degrees, and passes the link test (no third point
// shared by both end points carries more than two further triangles on the edges to it). An
// edge that fails is set aside for the rest of the search and the next cheapest one is tried.
// Costs of 1e32 and above are never chosen.
//
// The literal form scans every edge for each try and walks both end points' edge lists in pairs
// for the link test. The fast form takes the edges in order from the mesh's cost queue, setting
// rejected ones aside and putting them back when the search ends, and matches the link test's
// edges through their far end points; both give the same answer in the same order.
class SimpCandidateSearch {
public:
    explicit SimpCandidateSearch(SimpMesh& Mesh) : mesh_(Mesh) {}

    // The cost of the last edge found, and the lower bound of the next scan (the driver sets
    // it to -1e21 before each search).
    double CandCost = 0;

    // The edge to contract, or -1 when none passes. PrevEdge is left out of the first scan
    // (the driver passes 0).
    int32_t FindCandidateEdge(int32_t PrevEdge);
    // One scan of the literal form: the cheapest edge not rejected and not PrevEdge whose cost
    // is at least CandCost and below 1e32; sets CandCost when it finds one.
    int32_t ScanCheapestEdge(int32_t PrevEdge, const std::vector<int32_t>& Rejected);
    static bool IsEdgeRejected(int32_t Edge, const std::vector<int32_t>& Rejected);

    // True: reject, a remaining triangle would have no area.
    bool CheckDegenerateTris(int32_t E) const;
    bool IsTriNonDegenerate(int32_t Tri, int32_t E) const;
    // True: reject, a remaining triangle would turn by more than 90 degrees.
    bool CheckNormalFlip(int32_t E) const;
    // True: accept.
    bool CheckLinkCondition(int32_t E) const;
    bool EdgesShareThirdPt(int32_t EdgeA, int32_t EdgeB, int32_t E) const;
    int32_t CountOuterTris(int32_t EdgeA, int32_t EdgeB, int32_t E) const;

private:
    bool Passes(int32_t E) const;
    // The three tests as the fast form runs them: the same answers, failures included.
    bool PassesFast(int32_t E);
    int32_t FindCandidateEdgeFast(int32_t PrevEdge);
    bool CheckLinkConditionFast(int32_t E) const;
    // The far end of EdgeA from E's end points, 0 when it has none.
    int32_t FarEnd(int32_t EdgeA, int32_t E) const;
    // Calls Test(t) for each remaining triangle of E (those at PtA, then at PtB, that are valid
    // and not on E itself) until it answers true; answers whether one did.
    template <typename Test> bool AnyRemainingTri(int32_t E, Test test) const;
    // The corners of a triangle after E's contraction: an end point of E is at E's target.
    void MovedCorners(int32_t Tri, int32_t E, Vector3D& Q1, Vector3D& Q2, Vector3D& Q3) const;

    SimpMesh& mesh_;
    // The fast form's edges set aside during one search: below its lower bound, or rejected.
    std::vector<int32_t> setAside_;
    std::vector<int32_t> rejected_;
    // The remaining triangles of the edge under test, with their corners after the contraction.
    struct Moved {
        int32_t tri;
        Vector3D q[3];
    };
    std::vector<Moved> remaining_;
    // The fast link test's edges at PtA by far end: per point the round it was last filed in
    // and its first entry; entries chain the edges with the same far end (next). With few
    // edges they are looked through by far end instead.
    struct FarEntry {
        int32_t edge;
        int32_t next;
        int32_t far;
    };
    mutable std::vector<uint32_t> farRound_;
    mutable std::vector<int32_t> farFirst_;
    mutable std::vector<FarEntry> farEntries_;
    mutable uint32_t round_ = 0;
};
