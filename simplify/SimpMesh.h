#pragma once

#include "math/MathChecks.h"
#include "simplify/SimpArray.h"
#include "simplify/SimpEdgeQueue.h"
#include "simplify/SimpHashIndex.h"
#include "simplify/SimpIndexLists.h"
#include "simplify/SimpRecords.h"

#include <array>
#include <cstdint>
#include <vector>

// How the simplifier finds things. Literal walks lists and scans every edge, as the method is
// written down; it is kept as the reference that the fast form is checked against. Fast finds
// points and edges by hashing and the cheapest edge in a queue ordered by cost then index,
// brings up to date after a contraction only what the contraction can have changed, and makes
// exactly the same contractions in the same order.
enum class SimpSearch { Literal, Fast };

// The arrays of the simplifier's mesh, one per field (or per few fields read together), so that
// a pass over one field reads only that field and the whole mesh is copied as bytes. Element 0
// of each is never used.
struct SimpMeshData {
    // Points.
    SimpArray<bool> ptValid;
    SimpArray<Vector3D> ptPos;
    // Filled only by a reduction (see KeepCosts).
    mutable SimpArray<SimpQuadric> ptQuadric;
    SimpIndexLists<kPointListInline> ptTris;
    SimpIndexLists<kPointListInline> ptEdges;
    SimpArray<SimpPointLook> ptLook;
    // Edges.
    SimpArray<SimpEdgeEnds> edEnds;
    SimpIndexLists<kEdgeListInline> edTris;
    // Filled only by a reduction (see KeepCosts).
    mutable SimpArray<SimpEdgeCost> edCosts;
    // Where edDue says so, the target is made when first read (SettleTarget): the free target
    // of the edge's quadric, which the costing found and will find again from the same bits.
    mutable SimpArray<Vector3D> edTarget;
    // Quadric(PtA) + Quadric(PtB) when the edge was last costed; where edDue says so, the sum is
    // made when first needed (SettleQuadric) from the end points' quadrics as they are.
    mutable SimpArray<SimpQuadric> edQuadric;
    // What of the edge's quadric and target is left due (kQuadricDue, kTargetDue), and which end
    // of a due quadric is to be read at the point it was renamed from (kRenamedA, kRenamedB).
    mutable SimpArray<uint8_t> edDue;
    static constexpr uint8_t kQuadricDue = 1;
    static constexpr uint8_t kTargetDue = 2;
    static constexpr uint8_t kRenamedA = 4;
    static constexpr uint8_t kRenamedB = 8;
    // Triangles.
    SimpArray<bool> trValid;
    SimpArray<SimpTriLinks> trLinks;
    SimpArray<PlaneEquation> trPlane;
    SimpArray<SimpTriTexture> trTex;
    SimpArray<SimpTriLook> trLook;

    int32_t NumPts() const { return static_cast<int32_t>(ptValid.size()) - 1; }
    int32_t NumEdges() const { return static_cast<int32_t>(edEnds.size()) - 1; }
    int32_t NumTris() const { return static_cast<int32_t>(trValid.size()) - 1; }
    // Each array back to its element 0 alone.
    void Clear();
    void Reserve(int32_t Pts, int32_t Edges, int32_t Tris);
    // The quadrics, targets and costs are all zero until a reduction fills them: a mesh being
    // built does without them (a third of its bytes), and they are made, zero, at full length
    // when first reached. Every way to them goes through here first.
    void KeepCosts() const {
        if (!costsKept) [[unlikely]]
            MakeCosts();
    }
    // Back to all zero (made again when next reached).
    void DropCosts();
    // An edge's quadric left due by the fast form is summed from its ends' quadrics, which must
    // not have changed since it was costed: before they change, before the edge is dropped or
    // renamed, and before anything reads it. Its free target, when left due too (TargetDue), is made from
    // that sum, or from the summed quadric once that was stored: before anything reads it, and before the
    // stored quadric is written from outside.
    void LeaveDue(size_t E, bool TargetDue) const {
        numDue += edDue[E] ? 0 : 1;
        edDue[E] = TargetDue ? kQuadricDue | kTargetDue : kQuadricDue;
    }
    // An end of an edge whose quadric is due is about to be renamed from From, whose quadric
    // stays as it is until every edge renamed from it is costed again or settled (SettleRenamed):
    // the sum is still made from From's quadric. A contraction renames the edges of the point
    // it removes and costs them all again, so their sums are mostly never made.
    void LeaveRenamed(size_t E, bool EndA, int32_t From) const {
        edDue[E] |= EndA ? kRenamedA : kRenamedB;
        renamedFrom = From;
    }
    void SettleRenamed(size_t E) const {
        if (edDue[E] & (kRenamedA | kRenamedB)) [[unlikely]]
            SumQuadric(E);
    }
    void SettleQuadric(size_t E) const {
        if (edDue[E] & kQuadricDue) [[unlikely]]
            SumQuadric(E);
    }
    void SettleTarget(size_t E) const {
        if (edDue[E] & kTargetDue) [[unlikely]]
            MakeTarget(E);
    }
    void Settle(size_t E) const {
        SettleTarget(E);
        SettleQuadric(E);
    }
    // Everything due.
    void SettleAll() const {
        if (numDue > 0) [[unlikely]]
            SettleEvery();
    }
    // A new element, every field zero; its index.
    int32_t NewPoint();
    int32_t NewEdge();
    int32_t NewTriangle();

private:
    void MakeCosts() const;
    // The sum a due quadric stands for.
    void DueSum(size_t E, SimpQuadric& Sum) const;
    void SumQuadric(size_t E) const;
    void MakeTarget(size_t E) const;
    void SettleEvery() const;
    mutable bool costsKept = false;
    // Edges with anything due.
    mutable size_t numDue = 0;
    // The point the edges marked kRenamedA or kRenamedB were renamed from.
    mutable int32_t renamedFrom = 0;
};

// The simplifier's mesh: points, edges and triangles with their links, built one triangle at a
// time, with the backup copy taken right after a group was read and the walk over the valid
// triangles that writes the result out. Points at exactly the same position are one point:
// the literal form files them in eight octant lists around GroupCentre, the fast form in a hash
// of their coordinates.
//
// Records are seen through views of their fields (Pt, Edge, Tri), which check the index. A
// writable view counts as a change made from outside: the fast form then no longer trusts
// what it knows about the mesh and brings everything it meets up to date again. The
// simplifier's own passes reach the arrays directly.
class SimpMesh {
public:
    explicit SimpMesh(SimpSearch form) : fast_(form == SimpSearch::Fast) { Reset(); }

    bool IsFast() const { return fast_; }

    // Records 1 to the count; an index outside the array raises error 9, 0 reaches the unused
    // element.
    SimpPoint Pt(int32_t i);
    SimpConstPoint Pt(int32_t i) const;
    SimpEdge Edge(int32_t i);
    SimpConstEdge Edge(int32_t i) const;
    SimpTriangle Tri(int32_t i);
    SimpConstTriangle Tri(int32_t i) const;
    int32_t NumPts() const { return d_.NumPts(); }
    int32_t NumEdges() const { return d_.NumEdges(); }
    int32_t NumTris() const { return d_.NumTris(); }
    // Error 9 for an index outside the array.
    void CheckPoint(int32_t i) const { Check(i, NumPts()); }
    void CheckEdge(int32_t i) const { Check(i, NumEdges()); }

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
    void AddEdgeToPoint(int32_t Point, int32_t Edge);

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
    int32_t NumPtsCopy() const { return static_cast<int32_t>(copy_.ptPos.size()) - 1; }
    int32_t NumEdgesCopy() const { return static_cast<int32_t>(copy_.edEnds.size()) - 1; }
    int32_t NumTrisCopy() const { return static_cast<int32_t>(copy_.trLinks.size()) - 1; }
    // A point of the copy (always valid).
    SimpPointCopy PtCopy(int32_t i) const;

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
        d_.KeepCosts();
        if (queueStale_)
            QueueAllEdges();
        return queue_;
    }

    // Edge end points were rewritten (a contraction): edges are found by a look-up built again
    // from all edges before the next one is added.
    void EdgeEndsChanged() {
        edgeEndsRewritten_ = true;
        edgeLookupBuilt_ = false;
    }

    // Whether the fast form's knowledge of what changed is still good: cleared by every change
    // made from outside its own passes (writable views, new triangles, a restore, a new start).
    bool Tracked() const { return tracked_; }
    void SetTracked(bool tracked) {
        // What the fast form left due is summed while the quadrics are still those it was due
        // from.
        if (!tracked)
            d_.SettleAll();
        tracked_ = tracked;
        freshlyCosted_ = freshlyCosted_ && tracked;
    }
    // Every valid edge was costed from the point quadrics and positions as they are now
    // (EvaluateCostOfAllEdges), and nothing changed since.
    bool FreshlyCosted() const { return freshlyCosted_; }
    void SetFreshlyCosted(bool costed) { freshlyCosted_ = costed; }

private:
    friend class SimpQuadricCost;
    friend class SimpCandidateSearch;
    friend class SimpContraction;
    friend class SimpPointSelection;

    // The arrays, for the simplifier's own passes: unchecked, and not counted as a change from
    // outside. Writing through them means the mesh may differ from its copy.
    SimpMeshData& Write() {
        pristine_ = false;
        asBuilt_ = false;
        canonical_ = false;
        d_.KeepCosts();
        return d_;
    }
    const SimpMeshData& Read() const {
        d_.KeepCosts();
        return d_;
    }
    // The queue kept in step with a cost or validity written by the simplifier's own passes.
    void SetCost(int32_t E, double Cost) {
        d_.KeepCosts();
        d_.edCosts[static_cast<size_t>(E)].Cost = Cost;
        if (fast_ && !queueStale_ && d_.edEnds[static_cast<size_t>(E)].Valid)
            queue_.Update(E, Cost);
    }
    // The cost of E, already stored, went from Before to Cost. A held entry's cost is never above
    // its edge's (a rise is only noted when the entry reaches the top), so a rise needs no visit
    // to the queue's scattered per-edge records: the heap checks the cost when it matters.
    void CostChanged(int32_t E, double Before, double Cost) {
        if (Cost > Before && fast_ && !queueStale_ && queue_.Contains(E))
            return;
        SetCost(E, Cost);
    }
    void Invalidate(int32_t E) {
        d_.SettleQuadric(static_cast<size_t>(E));
        d_.edEnds[static_cast<size_t>(E)].Valid = false;
        if (fast_ && !queueStale_)
            queue_.Remove(E);
    }

    // Edges the fast search found to fail its tests, kept out of the queue until something they
    // are tested on changes: the contraction puts back the parked edges around the points it
    // changes (UnparkAt) before it changes them.
    void Park(int32_t E);
    void ForgetParked();
    void UnparkAt(int32_t Pt);
    void UnparkAll();
    int32_t NumParked() const { return numParked_; }
    bool IsParked(int32_t E) const { return numParked_ > 0 && parked_[static_cast<size_t>(E)]; }

    void Check(int32_t i, int32_t count) const {
        if (i < 0 || i > count) [[unlikely]]
            RaiseRunTimeError(errSubscriptOutOfRange);
    }
    // A change from outside the simplifier's passes.
    void Touched() {
        OwnCopyLooks();
        pristine_ = false;
        asBuilt_ = false;
        canonical_ = false;
        SetTracked(false);
        EdgeEndsChanged();
        queueStale_ = fast_;
    }
    int32_t FindEdge(int32_t PtA, int32_t PtB);
    // The copy takes its own brightness, normals, triangle looks and texture coordinates before
    // the mesh's change.
    void OwnCopyLooks();
    // The index lists as the triangles and edges would build them, added in index order.
    static void BuildLists(const SimpArray<SimpTriLinks>& Links, const SimpArray<SimpEdgeEnds>& Ends,
                           size_t Pts, SimpIndexLists<kPointListInline>& PtTris,
                           SimpIndexLists<kPointListInline>& PtEdges,
                           SimpIndexLists<kEdgeListInline>* EdTris);
    void FillCorner(int32_t Tri, int32_t Corner, TriCorner& C) const;
    int32_t TakeTriangle(int32_t From, TriCorner& C1, TriCorner& C2, TriCorner& C3, int32_t& Bitmap,
                         double& Brightness, TriColor& Color);

    bool fast_;
    SimpMeshData d_;
    std::array<std::vector<OctantEntry>, 8> octants_;
    SimpHashIndex<SimpPositionKey> pointLookup_;
    // Points of recent corners by the top bits of their position's hash (0 for none): a small
    // table that stays in the cache, where the look-up of all points does not.
    static constexpr int kRecentBits = 11;
    std::array<int32_t, size_t(1) << kRecentBits> recent_{};
    SimpHashIndex<SimpPointPairKey> edgeLookup_;
    // Edge ends were rewritten since the mesh was built: an edge is no longer found at its end
    // points alone, and the look-up is built from all edges as they are now.
    bool edgeEndsRewritten_ = false;
    bool edgeLookupBuilt_ = false;
    SimpEdgeQueue queue_;
    bool queueStale_ = false;
    // Per edge whether it is parked, per point how many of its edges are, and a bit per point
    // that is set while it has any (looked at first: a few kilobytes that stay in the cache).
    SimpArray<bool> parked_;
    SimpArray<int32_t> parkedAt_;
    SimpArray<uint64_t> parkedAny_;
    int32_t numParked_ = 0;
    // The mesh is known to equal its backup copy, so restoring it has nothing to do.
    bool pristine_ = false;
    // Nothing but triangles added since the mesh was emptied or restored: every record valid,
    // and quadrics, targets, costs and borders still zero.
    bool asBuilt_ = false;
    // The index lists are exactly those that adding the triangles builds: true while only
    // triangles were added since the mesh was emptied (or a copy of such a mesh restored).
    bool canonical_ = true;
    bool tracked_ = false;
    bool freshlyCosted_ = false;
    int32_t outTriCursor_ = 1;

    // The backup copy: what it keeps of each record. Of a mesh whose lists are canonical it
    // keeps no lists (they are built again from the triangles and edges when needed), and the
    // brightness, normals, triangle looks and texture coordinates stay shared with the mesh
    // until something is about to change them (no reduction changes the first three, nor the
    // coordinates when it reduces the geometry only).
    struct Copy {
        SimpArray<Vector3D> ptPos;
        mutable SimpIndexLists<kPointListInline> ptTris;
        mutable SimpIndexLists<kPointListInline> ptEdges;
        SimpArray<SimpPointLook> ptLook;
        SimpArray<SimpEdgeEnds> edEnds;
        SimpIndexLists<kEdgeListInline> edTris;
        SimpArray<SimpTriLinks> trLinks;
        SimpArray<PlaneEquation> trPlane;
        SimpArray<SimpTriTexture> trTex;
        SimpArray<SimpTriLook> trLook;
        bool edgeEndsRewritten = false;
        bool canonical = false;
        // The point lists were built (canonical copies build them when a point is looked at).
        mutable bool listsBuilt = false;
        bool looksShared = false;
    } copy_;
};
