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
class SimpContraction {
public:
    // Caption tells the progress label one of the driver's texts by its entry (3: improper
    // texture coordinates, 4: a triangle without a plane).
    SimpContraction(SimpMesh& Mesh, const SimpOptions& Options, SimpQuadricCost& Cost,
                    const SimpPointSelection& Selection, std::function<void(int32_t)> Caption)
        : mesh_(Mesh), options_(Options), cost_(Cost), selection_(Selection), caption_(std::move(Caption)) {}

    // Contracts edge E; returns the number of triangles removed (0 for an invalid edge).
    int32_t ContractEdge(int32_t E);

    // The points whose quadrics, and the edges whose costs, the last contraction rebuilt.
    const std::vector<int32_t>& AffectedPts() const { return affectedPts_; }
    const std::vector<int32_t>& AffectedEdges() const { return affectedEdges_; }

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
    // Whether the index is in the list. The fast form answers from marks set on the list's
    // entries beforehand (Mark), the literal form walks the list.
    void Mark(const SimpIndexList<7>& List, std::vector<uint32_t>& Marks);
    void SetMark(std::vector<uint32_t>& Marks, int32_t Index);
    bool Listed(int32_t Index, const SimpIndexList<7>& List, const std::vector<uint32_t>& Marks) const;
    void NextMarkRound();
    void AddAffected(std::vector<int32_t>& List, std::vector<uint32_t>& Marks, int32_t Index);
    // Appends to S's list the valid entries of R's list that S's list does not hold yet.
    void MergeList(SimpIndexList<7> SimpPoint::*List, int32_t S, int32_t R, std::vector<uint32_t>& Marks,
                   bool (*IsValid)(const SimpMesh&, int32_t));

    SimpMesh& mesh_;
    const SimpOptions& options_;
    SimpQuadricCost& cost_;
    const SimpPointSelection& selection_;
    std::function<void(int32_t)> caption_;
    std::vector<int32_t> affectedPts_;
    std::vector<int32_t> affectedEdges_;
    // Per-index marks of the fast form: an index is marked when its mark equals round_.
    std::vector<uint32_t> triMarks_;
    std::vector<uint32_t> edgeMarks_;
    std::vector<uint32_t> ptMarks_;
    uint32_t round_ = 0;
};
