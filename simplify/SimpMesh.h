#pragma once

#include "math/MathChecks.h"
#include "simplify/SimpEdgeQueue.h"
#include "simplify/SimpHashIndex.h"
#include "simplify/SimpRecords.h"

#include <array>
#include <cstdint>
#include <vector>

// How the simplifier finds things. Literal walks lists and scans every edge, as the method is
// written down; it is kept as the reference that the fast form is checked against. Fast finds
// points and edges by hashing and the cheapest edge in a queue ordered by cost then index, and
// makes exactly the same contractions in the same order.
enum class SimpSearch { Literal, Fast };

// The simplifier's mesh: points, edges and triangles with their links, built one triangle at a
// time, with the backup copy taken right after a group was read and the walk over the valid
// triangles that writes the result out. Points at exactly the same position are one point:
// the literal form files them in eight octant lists around GroupCentre, the fast form in a hash
// of their coordinates.
class SimpMesh {
public:
    explicit SimpMesh(SimpSearch form) : fast_(form == SimpSearch::Fast) { Reset(); }

    bool IsFast() const { return fast_; }

    // Records 1 to the count; an index outside the array raises error 9, 0 reaches the unused
    // element.
    // (A record handed out for writing may be changed: the mesh no longer counts as equal to
    // its copy.)
    SimpPoint& Pt(int32_t i) {
        pristine_ = false;
        return At(pts_, i);
    }
    const SimpPoint& Pt(int32_t i) const { return At(pts_, i); }
    SimpEdge& Edge(int32_t i) {
        pristine_ = false;
        return At(edges_, i);
    }
    const SimpEdge& Edge(int32_t i) const { return At(edges_, i); }
    SimpTriangle& Tri(int32_t i) {
        pristine_ = false;
        return At(tris_, i);
    }
    const SimpTriangle& Tri(int32_t i) const { return At(tris_, i); }
    int32_t NumPts() const { return static_cast<int32_t>(pts_.size()) - 1; }
    int32_t NumEdges() const { return static_cast<int32_t>(edges_.size()) - 1; }
    int32_t NumTris() const { return static_cast<int32_t>(tris_.size()) - 1; }

    // The centre about which the octants are taken; the extraction sets it.
    Vector3D GroupCentre{};
    // Octant 1 to 8 of a position about GroupCentre; a coordinate equal to the centre's is not
    // below it.
    int32_t OctantOf(double X, double Y, double Z) const;
    // The literal form's eight octant lists (entries 0-based, octants 1 to 8 at 0 to 7).
    const std::array<std::vector<OctantEntry>, 8>& OctantLists() const { return octants_; }

    // Adds a triangle from three corners, the polygon's plane, bitmap, brightness and colour.
    // Nothing is tested: coinciding corners, no area or a plane off the corners are kept.
    void AddTriangle(const TriCorner& P1, const TriCorner& P2, const TriCorner& P3,
                     const PlaneEquation& Plane, int32_t Bitmap, double Brightness, const TriColor& Color);
    // Reserves room for a mesh of about that many triangles.
    void Reserve(int32_t triangles);
    // The point at P's position (a new one when there is none), with Tri appended to its list.
    int32_t AddPoint(const TriCorner& P, int32_t Tri);
    // The edge between the two points in either order (a new one when there is none), with Tri
    // appended to its list and the edge listed at both points.
    int32_t AddEdge(int32_t PtA, int32_t PtB, int32_t Tri);
    static void AddEdgeToPoint(SimpPoint& Point, int32_t Edge);

    // Texture coordinates (u, v) of a point in a triangle: those of the corner it is. A pair
    // whose point is not a corner is left as it was.
    void GetTexCoordsOfEdgePts(int32_t Tri, int32_t PtA, int32_t PtB, Point2D& PairA, Point2D& PairB) const;
    void GetTexCoordsOfPt(int32_t Tri, int32_t Pt, Point2D& Pair) const;
    void SetTexCoordsOfPt(int32_t Tri, int32_t Pt, const Point2D& Pair);

    // Empties the mesh, the octant lists and the look-ups, and puts the output cursor on 1.
    // GroupCentre and the backup copy stay.
    void Reset();

    // The backup copy of the mesh as read, and putting it back: every record valid, quadrics,
    // targets, costs and borders zero.
    void MakeGeomCopy();
    void RestoreGeomFromCopy();
    int32_t NumPtsCopy() const { return static_cast<int32_t>(ptsCopy_.size()) - 1; }
    int32_t NumEdgesCopy() const { return static_cast<int32_t>(edgesCopy_.size()) - 1; }
    int32_t NumTrisCopy() const { return static_cast<int32_t>(trisCopy_.size()) - 1; }
    // A point of the copy (Valid always true; no quadric).
    const SimpPoint& PtCopy(int32_t i) const { return At(ptsCopy_, i); }

    // The valid triangles in index order, each as three corners (position, the triangle's
    // texture coordinates of the corner, the point's brightness and normal) with its bitmap,
    // brightness and colour. -1 when there is no (further) valid triangle, with the outputs
    // untouched; 0 otherwise. The next step always moves the cursor on by one first.
    int32_t GetFirstTriangle(TriCorner& C1, TriCorner& C2, TriCorner& C3, int32_t& Bitmap, double& Brightness,
                             TriColor& Color);
    int32_t GetNextTriangle(TriCorner& C1, TriCorner& C2, TriCorner& C3, int32_t& Bitmap, double& Brightness,
                            TriColor& Color);
    int32_t OutTriCursor() const { return outTriCursor_; }

    // An edge's cost and validity change only through these, so that the fast form's queue of
    // edges by cost always holds exactly the valid edges with their current costs.
    void SetEdgeCost(int32_t E, double Cost);
    void InvalidateEdge(int32_t E);
    // After the costs of many edges were written directly: the queue built again from them.
    void QueueAllEdges();
    // The queue, first built again when edges were added or the copy restored since.
    SimpEdgeQueue& Queue() {
        if (queueStale_)
            QueueAllEdges();
        return queue_;
    }

    // Edge end points were rewritten (a contraction): the edge look-up is rebuilt before it
    // is used again.
    void EdgeEndsChanged() { edgeLookupStale_ = true; }

private:
    template <typename T> static T& At(std::vector<T>& v, int32_t i) {
        if (i < 0 || static_cast<size_t>(i) >= v.size()) [[unlikely]]
            RaiseRunTimeError(errSubscriptOutOfRange);
        return v[static_cast<size_t>(i)];
    }
    template <typename T> static const T& At(const std::vector<T>& v, int32_t i) {
        if (i < 0 || static_cast<size_t>(i) >= v.size()) [[unlikely]]
            RaiseRunTimeError(errSubscriptOutOfRange);
        return v[static_cast<size_t>(i)];
    }
    int32_t FindEdge(int32_t PtA, int32_t PtB);
    void FillCorner(const SimpTriangle& T, int32_t Corner, TriCorner& C) const;
    int32_t TakeTriangle(int32_t From, TriCorner& C1, TriCorner& C2, TriCorner& C3, int32_t& Bitmap,
                         double& Brightness, TriColor& Color);

    bool fast_;
    std::vector<SimpPoint> pts_;
    std::vector<SimpEdge> edges_;
    std::vector<SimpTriangle> tris_;
    std::array<std::vector<OctantEntry>, 8> octants_;
    SimpHashIndex<SimpPositionKey> pointLookup_;
    SimpHashIndex<SimpPointPairKey> edgeLookup_;
    bool edgeLookupStale_ = false;
    SimpEdgeQueue queue_;
    bool queueStale_ = false;
    // The mesh is known to equal its backup copy, so restoring it has nothing to do.
    bool pristine_ = false;
    int32_t outTriCursor_ = 1;

    std::vector<SimpPoint> ptsCopy_;
    std::vector<SimpEdge> edgesCopy_;
    std::vector<SimpTriangle> trisCopy_;
};
