#pragma once

#include "simplify/SimpMesh.h"

#include <cstdint>

// The error quadrics of the points, the constrained (border) edges and each edge's target and
// cost. A point's quadric sums the squared distances to the planes of its triangles and to the
// constraint planes of its border edges; an edge costs the sum of its end points' quadrics at
// its target. Quadric error metrics after Garland and Heckbert, "Surface Simplification Using
// Quadric Error Metrics" (1997), with their perpendicular boundary planes weighted by four.
class SimpQuadricCost {
public:
    SimpQuadricCost(SimpMesh& Mesh, const SimpOptions& Options) : mesh_(Mesh), options_(Options) {}

    // Face quadrics of every valid point from all its listed triangles (a fresh run: the
    // quadrics start at zero).
    void EvaluateQuadricsOfAllPts();
    // Adds the face quadrics of the point's valid triangles.
    void EvaluateQuadricOfPt(int32_t Pt);
    // Quadric, target and cost of every valid edge.
    void EvaluateCostOfAllEdges();
    void EvaluateQuadricOfEdge(int32_t E);
    // The free target: the minimum of the edge's quadric (geometry only).
    void EvaluateTargetGeomOnly(int32_t E);
    // The target on the segment between the end points where the quadric is least.
    void EvaluateTargetOnEdge(int32_t E);
    // (x, y, z, 1)·(Quadric(PtA) + Quadric(PtB))·(x, y, z, 1)ᵀ at the edge's target.
    double EvaluateCostOfEdge(int32_t E) const;
    int32_t CountValidTrisOfEdge(int32_t E) const;
    // Marks the constrained edges and adds their border quadrics to both end points.
    void EvaluateBorderEdges();
    bool IsColorBoundary(int32_t E) const;
    bool IsBitmapBoundary(int32_t E) const;
    bool IsTextureSeam(int32_t E) const;
    void AddBorderQuadric(int32_t E);
    void AddBorderQuadricToPt(int32_t Pt, int32_t E);
    // The stored cost of an edge, valid or not; -1 for an index outside the edge table.
    double GetEdgCost(int32_t E) const;

private:
    friend class SimpContraction;

    // The per-edge sequence on the arrays, the cost stored through the queue (or directly).
    void CostEdge(int32_t E, bool Queued);
    // A point's quadric as a contraction rebuilds it: the face quadrics of its valid
    // triangles, then the border quadrics of its valid border edges, in list order. Borders
    // false: the caller knows that no edge is marked as a border, and the edges are not read.
    void RebuildQuadric(int32_t Pt, SimpQuadric& Q, bool Borders = true) const;
    // The constraint plane of a border edge with its coefficients doubled: through the edge,
    // perpendicular to its first valid triangle. False when there is none to add.
    bool BorderPlane(int32_t E, PlaneEquation& Plane) const;
    void Fallback(int32_t E);
    void Check(int32_t E) const;

    SimpMesh& mesh_;
    const SimpOptions& options_;
    // The options of the last EvaluateCostOfAllEdges, and whether any edge was marked as a
    // border then.
    SimpOptions costedWith_;
    bool costedAnyBorder_ = true;
    // Inside EvaluateCostOfAllEdges of the fast form.
    bool costingAll_ = false;
};
