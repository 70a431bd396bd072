#pragma once

#include "simplify/SimpMesh.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class SimpPointSelection;
class SimpQuadricCost;

// One step of the reduction: an edge contracted into one point. The survivor (PtA, or PtB when
// that one is selected) moves to the edge's target and takes over the other end point; the
// edge's triangles go, and of the two other sides of each, the first stays and the second is
// merged into it. Texture coordinates around the edge are carried first. Afterwards only the
// neighbourhood is brought up to date: the planes of the survivor's triangles, the quadrics of
// the survivor and its neighbours, and the targets and costs of every edge at those points.
//
// The fast form makes the same changes but skips the work whose result it knows already. It
// keeps, per point, a version that changes whenever the point's quadric or position does (and
// whether its quadric may need rebuilding); per edge, the versions of its ends when it was last
// costed (beside its cost, SimpEdgeCost); per triangle, whether its plane was computed from
// its corners as they are. A plane whose corners did not move, a quadric none of whose inputs
// changed (the planes of its valid triangles, its border edges and their planes) and an edge
// whose ends' versions are those it was costed with would come out bit for bit as they are, so
// they are left alone. On a flat patch, where costs tie at 0 and the survivor gathers hundreds
// of edges, this leaves most of the neighbourhood untouched.
class SimpContraction {
public:
    // Caption tells the progress label one of the driver's texts by its entry (3: improper
    // texture coordinates, 4: a triangle without a plane).
    SimpContraction(SimpMesh& Mesh, const SimpOptions& Options, SimpQuadricCost& Cost,
                    const SimpPointSelection& Selection, std::function<void(int32_t)> Caption)
        : mesh_(Mesh), options_(Options), cost_(Cost), selection_(Selection), caption_(std::move(Caption)) {}

    // Contracts edge E; returns the number of triangles removed (0 for an invalid edge).
    int32_t ContractEdge(int32_t E);

    // The points whose quadrics, and the edges whose costs, the last contraction rebuilt (the
    // fast form lists them when asked, from the mesh as that contraction left it).
    const std::vector<int32_t>& AffectedPts() const;
    const std::vector<int32_t>& AffectedEdges() const;

    void EvaluateTexCoordsOfAffectedTris(int32_t E, const Vector3D& Target, int32_t S, int32_t R);
    void RemoveTri(int32_t Tri, int32_t E);
    void ReplaceEdgeOfTri(int32_t Dropped, int32_t Kept);
    void MoveTrisOfEdge(int32_t Kept, int32_t Dropped);
    void AddTriToEdge(int32_t E, int32_t Tri);
    void RedirectEdgesOfPt(int32_t S, int32_t R);
    void RedirectTrisOfPt(int32_t S, int32_t R);
    void MergeTrisOfPts(int32_t S, int32_t R);
    void MergeEdgesOfPts(int32_t S, int32_t R);
    void FindAffectedPtsAndEdges(int32_t S);
    void EvaluatePlaneOfAffectedTris(int32_t S);

private:
    // The neighbourhood brought up to date after the topology changed: the literal form's
    // sequence, and the fast form's.
    void UpdateNeighbourhood(int32_t S);
    void UpdateNeighbourhoodFast(int32_t S, bool SMoved);
    // The quadrics of the affected points rebuilt from scratch, the lock added, and the affected
    // edges costed, as the literal form does it.
    void RebuildAffected();
    // Makes the fast form's knowledge of the mesh good again (everything to be redone, or what
    // the last EvaluateCostOfAllEdges left exact).
    void Track();
    void MarkDirty(int32_t Pt);
    void MarkCornersDirty(int32_t Tri);
    // Both ends of an edge marked as a border.
    void MarkBorder(int32_t PtA, int32_t PtB);
    // A new version for a point whose quadric or position changed.
    void Bump(int32_t Pt);
    void NextRound();
    void AddAffected(std::vector<int32_t>& List, SimpArray<uint32_t>& Marks, int32_t Index) const;
    // Appends to S's list the valid entries of R's list that S's list does not hold yet.
    // Valid(index) tells whether an entry still counts.
    template <typename IsValid>
    void MergeList(SimpIndexLists<kPointListInline>& Lists, int32_t S, int32_t R, SimpArray<uint32_t>& Marks,
                   IsValid Valid);

    SimpMesh& mesh_;
    const SimpOptions& options_;
    SimpQuadricCost& cost_;
    const SimpPointSelection& selection_;
    std::function<void(int32_t)> caption_;
    mutable std::vector<int32_t> affectedPts_;
    mutable std::vector<int32_t> affectedEdges_;
    // The fast form lists the affected elements only when asked: the survivor of the last
    // contraction, 0 when the lists are up to date.
    mutable int32_t affectedOf_ = 0;

    // Per-index marks: an index is marked when its mark equals round_.
    mutable SimpArray<uint32_t> triMarks_;
    mutable SimpArray<uint32_t> edgeMarks_;
    mutable SimpArray<uint32_t> ptMarks_;
    mutable uint32_t round_ = 0;

    // The fast form's knowledge of the mesh (see the class note).
    enum PointFlag : uint8_t { kDirty = 1, kStale = 2, kBorder = 4 };
    enum PlaneState : uint8_t { kPlaneUnknown = 0, kPlaneExact = 1, kPlaneDegenerate = 2 };
    // Per point, together since they are read together: the version, and the flags (kDirty: the
    // quadric may differ from a rebuild; kStale: an edge at the point may have been costed with
    // other versions of its ends than they have now; kBorder: an edge at the point may be marked
    // as a border, so a rebuild must walk its edges).
    struct PointState {
        uint32_t version;
        uint8_t flags;
    };
    SimpArray<PointState> points_;
    // Some edge is marked as a border (see Track).
    bool anyBorder_ = true;
    SimpArray<uint8_t> planes_;
    uint32_t nextVersion_ = 1;
    SimpOptions trackedOptions_;
    uint64_t trackedSelection_ = 0;
    std::vector<int32_t> around_;
    // around_ was gathered by ptMarks_ (in this round), not looked through.
    bool aroundMarked_ = false;
    // Whether P is in around_: by its mark, or looked through.
    bool IsAround(int32_t P) const;
    struct Rebuilt {
        int32_t point;
        SimpQuadric quadric;
    };
    std::vector<Rebuilt> rebuilt_;
    // Inside ContractEdge; a step called on its own from outside counts as a change the fast
    // form did not follow.
    bool contracting_ = false;
};
