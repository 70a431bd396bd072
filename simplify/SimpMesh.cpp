/*
 * Builds an indexed triangle mesh from loose corners, saves and restores it, and walks the valid
 * triangles for output. AddTriangle goes through AddPoint and AddEdge, which merge known positions
 * and sides by plain lists and scans in the literal form, by hashes and the points' edge lists in
 * the fast form. Cost arrays come into being when first reached, and edge sums and targets left
 * due are made when first read. The flags pristine_, asBuilt_, canonical_ and queueStale_ say what
 * still agrees with the backup copy, the lists and the queue, so a method that writes must lower
 * those its change makes untrue.
 */
#include "simplify/SimpMesh.h"

#include "simplify/SimpTargets.h"

// Afterwards the Num counts are 0, not -1, because element 0 is made again in the point, edge and
// triangle arrays.
void SimpMeshData::Clear() {
    ptValid.clear();
    ptPos.clear();
    ptQuadric.clear();
    ptTris.Clear();
    ptEdges.Clear();
    ptLook.clear();
    edEnds.clear();
    edTris.Clear();
    edCosts.clear();
    edTarget.clear();
    edQuadric.clear();
    edDue.clear();
    numDue = 0;
    trValid.clear();
    trLinks.clear();
    trPlane.clear();
    trTex.clear();
    trLook.clear();
    // Lowered before the three New calls, so that they leave the cost arrays empty, as MakeCosts
    // expects to find them.
    costsKept = false;
    NewPoint();
    NewEdge();
    NewTriangle();
}

// Sums and targets still due are thrown away unmade, so numDue has to go to 0 together with edDue.
void SimpMeshData::DropCosts() {
    ptQuadric.clear();
    edCosts.clear();
    edTarget.clear();
    edQuadric.clear();
    edDue.clear();
    numDue = 0;
    costsKept = false;
}

// Can run from reading methods because the arrays it fills are mutable. Once costsKept is set,
// NewPoint and NewEdge lengthen these arrays too, which keeps them as long as ptValid and edEnds.
void SimpMeshData::MakeCosts() const {
    // Emptied whenever they are dropped, so every element is made zero here.
    ptQuadric.resize(ptValid.size());
    edCosts.resize(edEnds.size());
    edTarget.resize(edEnds.size());
    edQuadric.resize(edEnds.size());
    edDue.resize(edEnds.size());
    costsKept = true;
}

// One more than asked for in each array, for the unused element 0. The cost arrays get no room
// here, since a mesh being built does without them.
void SimpMeshData::Reserve(int32_t Pts, int32_t Edges, int32_t Tris) {
    const size_t p = static_cast<size_t>(Pts) + 1, e = static_cast<size_t>(Edges) + 1,
                 t = static_cast<size_t>(Tris) + 1;
    ptValid.reserve(p);
    ptPos.reserve(p);
    ptTris.Reserve(static_cast<int32_t>(p));
    ptEdges.Reserve(static_cast<int32_t>(p));
    ptLook.reserve(p);
    edEnds.reserve(e);
    edTris.Reserve(static_cast<int32_t>(e));
    trValid.reserve(t);
    trLinks.reserve(t);
    trPlane.reserve(t);
    trTex.reserve(t);
    trLook.reserve(t);
}

// The size before the first push is the new index. The point arrays must grow together, as one
// index reads them all; ptQuadric joins in only once it is kept.
int32_t SimpMeshData::NewPoint() {
    const int32_t i = static_cast<int32_t>(ptValid.size());
    ptValid.push_back(false);
    ptPos.push_back({});
    if (costsKept)
        ptQuadric.push_back({});
    ptTris.AddList();
    ptEdges.AddList();
    ptLook.push_back({});
    return i;
}

int32_t SimpMeshData::NewEdge() {
    const int32_t i = static_cast<int32_t>(edEnds.size());
    edEnds.push_back({});
    edTris.AddList();
    if (costsKept) {
        edCosts.push_back({});
        edTarget.push_back({});
        edQuadric.push_back({});
        // Nothing is due on a new edge, so numDue stays as it is.
        edDue.push_back(0);
    }
    return i;
}

int32_t SimpMeshData::NewTriangle() {
    const int32_t i = static_cast<int32_t>(trValid.size());
    trValid.push_back(false);
    trLinks.push_back({});
    trPlane.push_back({});
    trTex.push_back({});
    trLook.push_back({});
    return i;
}

// Reads a renamed end's quadric at the point it came from. Say edge 7 joined points 3 and 5 and
// its PtA was renamed to 9: kRenamedA is set and renamedFrom is 3, so the sum is quadric 3 plus
// quadric 5, not 9 plus 5. There is a single renamedFrom, so edges marked at the same time must
// have been renamed from the same point.
void SimpMeshData::DueSum(size_t E, SimpQuadric& Sum) const {
    const SimpEdgeEnds& ends = edEnds[E];
    const uint8_t due = edDue[E];
    const int32_t a = due & kRenamedA ? renamedFrom : ends.PtA;
    const int32_t b = due & kRenamedB ? renamedFrom : ends.PtB;
    Sum.SetSum(ptQuadric[static_cast<size_t>(a)], ptQuadric[static_cast<size_t>(b)]);
}

// Call it only for an edge with something due, as SettleQuadric and SettleRenamed do: numDue
// counts edges, not bits, and would be taken down wrongly for an edge it does not include. An
// edDue of 3 (quadric and target) becomes 2 and the edge stays counted; an edDue of 1 becomes 0
// and numDue drops by one.
void SimpMeshData::SumQuadric(size_t E) const {
    DueSum(E, edQuadric[E]);
    edDue[E] &= static_cast<uint8_t>(~(kQuadricDue | kRenamedA | kRenamedB));
    numDue -= edDue[E] ? 0 : 1;
}

// A quadric still due is summed into a local and stays due, so asking for the target does not
// store it. If the quadric was settled first, the stored sum is used instead; both orders give the
// same target.
void SimpMeshData::MakeTarget(size_t E) const {
    SimpQuadric sum;
    if (edDue[E] & kQuadricDue)
        DueSum(E, sum);
    else
        sum = edQuadric[E];
    // The same bits as when the edge was costed, where this succeeded.
    simptarget::FreeTarget(sum, edTarget[E]);
    edDue[E] &= static_cast<uint8_t>(~kTargetDue);
    numDue -= edDue[E] ? 0 : 1;
}

// Stops as soon as numDue reaches 0, so the edges after the last due one are not visited.
void SimpMeshData::SettleEvery() const {
    for (size_t e = 1; e < edCosts.size() && numDue > 0; ++e)
        Settle(e);
}

SimpPoint SimpMesh::Pt(int32_t i) {
    Check(i, NumPts());
    // Runs before the view is handed out: the copy must own its looks, and sums left due must be
    // made, while the old values are still there to read.
    Touched();
    // The view includes ptQuadric[k], which does not exist until the cost arrays are made.
    d_.KeepCosts();
    const size_t k = static_cast<size_t>(i);
    return {d_.ptValid[k],           d_.ptPos[k],        {d_.ptTris, i}, {d_.ptEdges, i}, d_.ptQuadric[k],
            d_.ptLook[k].Brightness, d_.ptLook[k].Normal};
}

SimpConstPoint SimpMesh::Pt(int32_t i) const {
    Check(i, NumPts());
    d_.KeepCosts();
    const size_t k = static_cast<size_t>(i);
    return {d_.ptValid[k],           d_.ptPos[k],        {d_.ptTris, i}, {d_.ptEdges, i}, d_.ptQuadric[k],
            d_.ptLook[k].Brightness, d_.ptLook[k].Normal};
}

// No Settle is needed, unlike in the const form: Touched ends the tracking, and that settles
// whatever is due on any edge. It also marks the fast form's queue stale, so a cost written
// through the view is taken in at the next rebuild.
SimpEdge SimpMesh::Edge(int32_t i) {
    Check(i, NumEdges());
    Touched();
    d_.KeepCosts();
    const size_t k = static_cast<size_t>(i);
    return {d_.edEnds[k].Valid, d_.edEnds[k].PtA,   d_.edEnds[k].PtB, {d_.edTris, i},
            d_.edTarget[k],     d_.edCosts[k].Cost, d_.edQuadric[k],  d_.edEnds[k].Border};
}

SimpConstEdge SimpMesh::Edge(int32_t i) const {
    Check(i, NumEdges());
    d_.KeepCosts();
    const size_t k = static_cast<size_t>(i);
    // Only this edge is settled; the others keep what they have due.
    d_.Settle(k);
    return {d_.edEnds[k].Valid, d_.edEnds[k].PtA,   d_.edEnds[k].PtB, {d_.edTris, i},
            d_.edTarget[k],     d_.edCosts[k].Cost, d_.edQuadric[k],  d_.edEnds[k].Border};
}

// A triangle's fields include none of the cost arrays, so these are not made here.
SimpTriangle SimpMesh::Tri(int32_t i) {
    Check(i, NumTris());
    Touched();
    const size_t k = static_cast<size_t>(i);
    SimpTriLinks& l = d_.trLinks[k];
    SimpTriTexture& x = d_.trTex[k];
    SimpTriLook& look = d_.trLook[k];
    return {d_.trValid[k], l.Pt1, l.Pt2,  l.Pt3,  x.U1,   x.V1,          x.U2,        x.V2,
            x.U3,          x.V3,  l.Edg1, l.Edg2, l.Edg3, d_.trPlane[k], look.Bitmap, look.Brightness,
            look.Color};
}

SimpConstTriangle SimpMesh::Tri(int32_t i) const {
    Check(i, NumTris());
    const size_t k = static_cast<size_t>(i);
    const SimpTriLinks& l = d_.trLinks[k];
    const SimpTriTexture& x = d_.trTex[k];
    const SimpTriLook& look = d_.trLook[k];
    return {d_.trValid[k], l.Pt1, l.Pt2,  l.Pt3,  x.U1,   x.V1,          x.U2,        x.V2,
            x.U3,          x.V3,  l.Edg1, l.Edg2, l.Edg3, d_.trPlane[k], look.Bitmap, look.Brightness,
            look.Color};
}

// Before a copy is taken NumPtsCopy is -1, so even index 0 raises the error.
SimpPointCopy SimpMesh::PtCopy(int32_t i) const {
    Check(i, NumPtsCopy());
    if (!copy_.listsBuilt) {
        // A canonical copy holds no lists until a point of it is first looked at. The null pointer
        // leaves out the triangles at each edge, which a point does not show.
        BuildLists(copy_.trLinks, copy_.edEnds, copy_.ptPos.size(), copy_.ptTris, copy_.ptEdges, nullptr);
        copy_.listsBuilt = true;
    }
    const size_t k = static_cast<size_t>(i);
    const SimpPointLook& look = copy_.looksShared ? d_.ptLook[k] : copy_.ptLook[k];
    return {i != 0, copy_.ptPos[k], {copy_.ptTris, i}, {copy_.ptEdges, i}, look.Brightness, look.Normal};
}

// Has to run before the first write to looks or texture coordinates, while the mesh still holds
// the values that were read. Later calls return at once, so they cannot overwrite the saved values
// with changed ones.
void SimpMesh::OwnCopyLooks() {
    if (!copy_.looksShared)
        return;
    copy_.ptLook = d_.ptLook;
    copy_.trLook = d_.trLook;
    copy_.trTex = d_.trTex;
    copy_.ptLook[0] = {};
    copy_.trLook[0] = {};
    copy_.trTex[0] = {};
    copy_.looksShared = false;
}

void SimpMesh::BuildLists(const SimpArray<SimpTriLinks>& Links, const SimpArray<SimpEdgeEnds>& Ends,
                          size_t Pts, SimpIndexLists<kPointListInline>& PtTris,
                          SimpIndexLists<kPointListInline>& PtEdges,
                          SimpIndexLists<kEdgeListInline>* EdTris) {
    // As AddTriangle builds them: a point lists each corner it is, triangle by triangle; an
    // edge each side it is; a point each edge at it once, in the order the edges were made.
    PtTris.Clear();
    // The lists are cleared first because Resize empties only new lists; old entries would
    // otherwise stay in front of the appended ones.
    PtTris.Resize(static_cast<int32_t>(Pts));
    PtEdges.Clear();
    PtEdges.Resize(static_cast<int32_t>(Pts));
    if (EdTris) {
        EdTris->Clear();
        EdTris->Resize(static_cast<int32_t>(Ends.size()));
    }
    for (size_t t = 1; t < Links.size(); ++t) {
        const SimpTriLinks& l = Links[t];
        const int32_t tri = static_cast<int32_t>(t);
        // A triangle with two corners at one point is entered twice in that point's list, just as
        // AddPoint does it.
        PtTris.Append(l.Pt1, tri);
        PtTris.Append(l.Pt2, tri);
        PtTris.Append(l.Pt3, tri);
        if (EdTris) {
            EdTris->Append(l.Edg1, tri);
            EdTris->Append(l.Edg2, tri);
            EdTris->Append(l.Edg3, tri);
        }
    }
    for (size_t e = 1; e < Ends.size(); ++e) {
        PtEdges.Append(Ends[e].PtA, static_cast<int32_t>(e));
        // An edge whose two ends are the same point is listed there once, as in AddEdge.
        if (Ends[e].PtB != Ends[e].PtA)
            PtEdges.Append(Ends[e].PtB, static_cast<int32_t>(e));
    }
}

// With the centre at the origin, (-1, 2, -3) has x below and y not, which gives 2, and z below
// adds 4: octant 6. The centre itself is in octant 1. GroupCentre must stay put while points are
// filed, or an equal position could be sought in another octant and become a second point.
int32_t SimpMesh::OctantOf(double X, double Y, double Z) const {
    const bool xBelow = X < GroupCentre[0];
    const bool yBelow = Y < GroupCentre[1];
    const bool zBelow = Z < GroupCentre[2];
    // Octants 1 to 4 turn about z above the centre (none, x, x and y, y below), 5 to 8 the same
    // below it.
    static constexpr int32_t kByXY[2][2] = {{1, 4}, {2, 3}};
    return kByXY[xBelow][yBelow] + (zBelow ? 4 : 0);
}

// For 100 triangles this asks for room for 52 points, 152 edges and 100 triangles, and for 53
// entries in the point look-up. Zero or a negative number reserves nothing.
void SimpMesh::Reserve(int32_t triangles) {
    if (triangles <= 0)
        return;
    // A closed surface has about half as many points and one and a half times as many edges.
    d_.Reserve(triangles / 2 + 2, triangles + triangles / 2 + 2, triangles);
    if (fast_)
        pointLookup_.Reserve(static_cast<size_t>(triangles) / 2 + 3);
}

// Leaves asBuilt_ and canonical_ alone, since adding triangles is the one change that keeps both
// true. Corner entries 0 to 2 are the position, 3 and 4 the texture coordinates, 5 the brightness
// and 6 to 8 the normal.
void SimpMesh::AddTriangle(const TriCorner& P1, const TriCorner& P2, const TriCorner& P3,
                           const PlaneEquation& Plane, int32_t Bitmap, double Brightness,
                           const TriColor& Color) {
    // Comes first because a corner at a known point overwrites that point's brightness and normal
    // further down, which the copy may still share.
    OwnCopyLooks();
    pristine_ = false;
    SetTracked(false);
    // Made before its points and edges, because its index is what they append to their lists.
    const int32_t t = d_.NewTriangle();
    const size_t k = static_cast<size_t>(t);
    d_.trValid[k] = true;
    d_.trLook[k] = {Bitmap, Color, Brightness};
    const TriCorner* corners[3] = {&P1, &P2, &P3};
    int32_t points[3] = {};
    for (int c = 0; c < 3; ++c)
        points[c] = AddPoint(*corners[c], t);
    d_.trLinks[k].Pt1 = points[0];
    d_.trLinks[k].Pt2 = points[1];
    d_.trLinks[k].Pt3 = points[2];
    d_.trTex[k] = {P1[3], P1[4], P2[3], P2[4], P3[3], P3[4]};
    d_.trPlane[k] = Plane;
    // The edge numbers follow the corners: Edg1 joins Pt1 and Pt2, Edg2 joins Pt2 and Pt3, Edg3
    // joins Pt3 and Pt1.
    const int32_t e1 = AddEdge(points[0], points[1], t);
    const int32_t e2 = AddEdge(points[1], points[2], t);
    const int32_t e3 = AddEdge(points[2], points[0], t);
    d_.trLinks[k].Edg1 = e1;
    d_.trLinks[k].Edg2 = e2;
    d_.trLinks[k].Edg3 = e3;
    // A point used by several triangles keeps the values of the last corner written.
    for (int c = 0; c < 3; ++c) {
        const TriCorner& corner = *corners[c];
        d_.ptLook[static_cast<size_t>(points[c])] = {corner[5], {corner[6], corner[7], corner[8]}};
    }
}

// In the fast form a position that is not Findable is neither looked up nor filed, so each corner
// there becomes a point of its own.
int32_t SimpMesh::AddPoint(const TriCorner& P, int32_t Tri) {
    const double x = P[0], y = P[1], z = P[2];
    int32_t found = 0;
    std::vector<OctantEntry>* octant = nullptr;
    const bool findable = SimpPositionKey::Findable(x, y, z);
    const SimpPositionKey key = SimpPositionKey::Of(x, y, z);
    int32_t* recent = nullptr;
    if (fast_ && findable) {
        // The shift by 53 leaves 11 bits, an index from 0 to 2047, which is the size of the table.
        recent = &recent_[static_cast<size_t>(key.QuickHash() >> (64 - kRecentBits))];
        // A mesh is mostly given in runs of neighbouring triangles, so a corner is mostly at a
        // point met a little while ago: that point is tried before the look-up. No two points
        // share a position, and until the mesh changes otherwise than by new triangles each
        // point is still where it was made.
        if (canonical_ && *recent != 0) {
            // Different positions can fall on the same table entry, so the coordinates are
            // compared; on a mismatch the full look-up decides.
            const Vector3D& pos = d_.ptPos[static_cast<size_t>(*recent)];
            if (pos[0] == x && pos[1] == y && pos[2] == z)
                found = *recent;
        }
        if (found == 0)
            found = pointLookup_.Find(key);
    } else if (!fast_) {
        octant = &octants_[static_cast<size_t>(OctantOf(x, y, z) - 1)];
        for (const OctantEntry& entry : *octant) {
            if (entry.X == x && entry.Y == y && entry.Z == z) {
                found = entry.PtIndex;
                break;
            }
        }
    }
    if (found != 0) {
        Check(found, NumPts());
        // A triangle with two corners at this position appears twice in the list.
        d_.ptTris.Append(found, Tri);
        if (recent)
            *recent = found;
        return found;
    }
    const int32_t index = d_.NewPoint();
    d_.ptValid[static_cast<size_t>(index)] = true;
    d_.ptPos[static_cast<size_t>(index)] = {x, y, z};
    d_.ptTris.Append(index, Tri);
    // Neither pointer can be null where it is used below: recent is set exactly when the form is
    // fast and the position findable, octant exactly when the form is literal.
    if (fast_) {
        if (findable) {
            pointLookup_.Insert(key, index);
            *recent = index;
        }
    } else {
        octant->push_back({index, x, y, z});
    }
    return index;
}

// Answers 0 when no edge joins the points, which cannot be mistaken for an edge since element 0 is
// unused. Validity is not tested, so an invalid edge with these ends is found as well. The three
// ways below must agree on the index, or the two forms would build different meshes.
int32_t SimpMesh::FindEdge(int32_t PtA, int32_t PtB) {
    const auto joins = [&](int32_t e) {
        const SimpEdgeEnds& ends = d_.edEnds[static_cast<size_t>(e)];
        return (ends.PtA == PtA && ends.PtB == PtB) || (ends.PtA == PtB && ends.PtB == PtA);
    };
    if (!fast_) {
        for (int32_t e = 1; e <= NumEdges(); ++e)
            if (joins(e))
                return e;
        return 0;
    }
    if (!edgeEndsRewritten_) {
        // Every edge is listed at both its ends and no two join the same points: the one
        // joining them, if any, is in the shorter list of the two.
        const int32_t from = d_.ptEdges.Count(PtA) <= d_.ptEdges.Count(PtB) ? PtA : PtB;
        // The pointer holds through the loop because nothing is appended to a list meanwhile.
        const int32_t* edges = d_.ptEdges.Data(from);
        for (int32_t k = 0, n = d_.ptEdges.Count(from); k < n; ++k)
            if (joins(edges[k]))
                return edges[k];
        return 0;
    }
    if (!edgeLookupBuilt_) {
        // File every edge under its ends as they are now, the lowest index first, as the scan
        // would meet them.
        edgeLookup_.Clear();
        edgeLookup_.Reserve(static_cast<size_t>(NumEdges()));
        for (int32_t e = 1; e <= NumEdges(); ++e) {
            const SimpEdgeEnds& ends = d_.edEnds[static_cast<size_t>(e)];
            const SimpPointPairKey key = SimpPointPairKey::Of(ends.PtA, ends.PtB);
            // After a contraction several edges may join the same two points. If edges 4 and 9
            // both join 2 and 5, 4 is filed and 9 is passed over, and 4 is also what the literal
            // scan returns.
            if (edgeLookup_.Find(key) == 0)
                edgeLookup_.Insert(key, e);
        }
        edgeLookupBuilt_ = true;
    }
    return edgeLookup_.Find(SimpPointPairKey::Of(PtA, PtB));
}

int32_t SimpMesh::AddEdge(int32_t PtA, int32_t PtB, int32_t Tri) {
    int32_t e = FindEdge(PtA, PtB);
    if (e != 0) {
        d_.edTris.Append(e, Tri);
        // An edge found at its ends is listed there already.
        if (fast_ && !edgeEndsRewritten_)
            return e;
    } else {
        e = d_.NewEdge();
        // Valid, and not a border.
        d_.edEnds[static_cast<size_t>(e)] = {PtA, PtB, true, false};
        d_.edTris.Append(e, Tri);
        if (fast_) {
            // Keeps a look-up that is already built complete, so that adding many edges after a
            // contraction does not build it again for each.
            if (edgeLookupBuilt_)
                edgeLookup_.Insert(SimpPointPairKey::Of(PtA, PtB), e);
            // The queue does not know the new edge yet; the next call of Queue builds it again
            // with the edge in it.
            queueStale_ = true;
            // A new edge is in no list yet.
            d_.ptEdges.Append(PtA, e);
            if (PtB != PtA)
                d_.ptEdges.Append(PtB, e);
            return e;
        }
    }
    // Reached by the literal form, and by the fast form for an edge found after ends were
    // rewritten. The edge may then be missing from the list of an end, or be there already, so
    // both lists are searched before it is added.
    AddEdgeToPoint(PtA, e);
    AddEdgeToPoint(PtB, e);
    return e;
}

void SimpMesh::AddEdgeToPoint(int32_t Point, int32_t Edge) {
    Check(Point, NumPts());
    if (!d_.ptEdges.Contains(Point, Edge))
        d_.ptEdges.Append(Point, Edge);
}

// In a triangle with points 4, 7 and 4, asking for 4 and 7 puts the third corner's coordinates in
// PairA and the second's in PairB. If PtA equals PtB, only PairA is written.
void SimpMesh::GetTexCoordsOfEdgePts(int32_t Tri, int32_t PtA, int32_t PtB, Point2D& PairA,
                                     Point2D& PairB) const {
    Check(Tri, NumTris());
    const SimpTriLinks& l = d_.trLinks[static_cast<size_t>(Tri)];
    const SimpTriTexture& x = d_.trTex[static_cast<size_t>(Tri)];
    const int32_t points[3] = {l.Pt1, l.Pt2, l.Pt3};
    const double us[3] = {x.U1, x.U2, x.U3};
    const double vs[3] = {x.V1, x.V2, x.V3};
    // No early stop: a later corner of the same point overwrites an earlier one.
    for (int k = 0; k < 3; ++k) {
        if (points[k] == PtA)
            PairA = {us[k], vs[k]};
        else if (points[k] == PtB)
            PairB = {us[k], vs[k]};
    }
}

// The first matching corner wins here, whereas GetTexCoordsOfEdgePts takes the last: with points
// 4, 7 and 4, point 4 gives U1 and V1.
void SimpMesh::GetTexCoordsOfPt(int32_t Tri, int32_t Pt, Point2D& Pair) const {
    Check(Tri, NumTris());
    const SimpTriLinks& l = d_.trLinks[static_cast<size_t>(Tri)];
    const SimpTriTexture& x = d_.trTex[static_cast<size_t>(Tri)];
    if (l.Pt1 == Pt)
        Pair = {x.U1, x.V1};
    else if (l.Pt2 == Pt)
        Pair = {x.U2, x.V2};
    else if (l.Pt3 == Pt)
        Pair = {x.U3, x.V3};
}

// Separate tests, not a chain, so a point that is two corners gets the pair at both, and both ways
// of reading it back agree.
void SimpMesh::SetTexCoordsOfPt(int32_t Tri, int32_t Pt, const Point2D& Pair) {
    Check(Tri, NumTris());
    OwnCopyLooks();
    pristine_ = false;
    // Lowers asBuilt_ so that a copy taken later is not held equal to a freshly restored mesh.
    // canonical_ stays, since no list changes.
    asBuilt_ = false;
    const SimpTriLinks& l = d_.trLinks[static_cast<size_t>(Tri)];
    SimpTriTexture& x = d_.trTex[static_cast<size_t>(Tri)];
    if (l.Pt1 == Pt) {
        x.U1 = Pair[0];
        x.V1 = Pair[1];
    }
    if (l.Pt2 == Pt) {
        x.U2 = Pair[0];
        x.V2 = Pair[1];
    }
    if (l.Pt3 == Pt) {
        x.U3 = Pair[0];
        x.V3 = Pair[1];
    }
}

void SimpMesh::Reset() {
    // Before the arrays are emptied, as the copy outlives the reset and may still share its looks
    // with them.
    OwnCopyLooks();
    d_.Clear();
    // AddPoint uses a remembered index on ptPos without checking it while canonical_ is set, so an
    // index of the old mesh must not survive.
    recent_.fill(0);
    for (auto& octant : octants_)
        octant.clear();
    pointLookup_.Clear();
    edgeLookup_.Clear();
    edgeEndsRewritten_ = false;
    edgeLookupBuilt_ = false;
    queue_.Clear(0);
    queueStale_ = false;
    ForgetParked();
    pristine_ = false;
    asBuilt_ = true;
    canonical_ = true;
    SetTracked(false);
    outTriCursor_ = 1;
}

// Validity flags, quadrics, targets and costs are not saved, because a restore sets them to fixed
// values.
void SimpMesh::MakeGeomCopy() {
    copy_.ptPos = d_.ptPos;
    copy_.edEnds = d_.edEnds;
    copy_.trLinks = d_.trLinks;
    copy_.trPlane = d_.trPlane;
    copy_.edgeEndsRewritten = edgeEndsRewritten_;
    copy_.canonical = canonical_;
    if (canonical_) {
        copy_.ptTris.Clear();
        copy_.ptEdges.Clear();
        copy_.edTris.Clear();
        copy_.listsBuilt = false;
    } else {
        copy_.ptTris = d_.ptTris;
        copy_.ptEdges = d_.ptEdges;
        copy_.edTris = d_.edTris;
        // List 0 is emptied in the copy, as its other element 0 records are below.
        copy_.ptTris.Truncate(0, 0);
        copy_.ptEdges.Truncate(0, 0);
        copy_.edTris.Truncate(0, 0);
        copy_.listsBuilt = true;
    }
    copy_.ptLook.clear();
    copy_.trLook.clear();
    copy_.trTex.clear();
    copy_.looksShared = true;
    // While looks are shared, element 0 of the copy is read from the mesh, where a view of index 0
    // may have written something. In that case the copy takes its own arrays at once, and
    // OwnCopyLooks zeroes element 0 in them.
    const SimpTriTexture& tex0 = d_.trTex[0];
    if (d_.ptLook[0].Brightness != 0 || d_.ptLook[0].Normal != Vector3D{} || d_.trLook[0].Bitmap != 0 ||
        d_.trLook[0].Color != TriColor{} || d_.trLook[0].Brightness != 0 || tex0.U1 != 0 || tex0.V1 != 0 ||
        tex0.U2 != 0 || tex0.V2 != 0 || tex0.U3 != 0 || tex0.V3 != 0)
        OwnCopyLooks();
    // Element 0 is never used and stays as it was made.
    copy_.ptPos[0] = {};
    copy_.edEnds[0] = {};
    copy_.trLinks[0] = {};
    copy_.trPlane[0] = {};
    // A mesh that has only been built equals its copy, so restoring it has nothing to do.
    pristine_ = asBuilt_;
}

void SimpMesh::RestoreGeomFromCopy() {
    if (pristine_)
        return;
    // Remembered points may lie beyond the end of the restored mesh or have had another position.
    recent_.fill(0);
    if (copy_.ptPos.empty()) {
        // No group was read yet: the copy is an empty mesh.
        d_.Clear();
        canonical_ = true;
    } else {
        d_.ptPos = copy_.ptPos;
        d_.edEnds = copy_.edEnds;
        d_.trLinks = copy_.trLinks;
        d_.trPlane = copy_.trPlane;
        // Shared looks need no copying back: they are the mesh's own arrays.
        if (!copy_.looksShared) {
            d_.ptLook = copy_.ptLook;
            d_.trLook = copy_.trLook;
            d_.trTex = copy_.trTex;
        }
        if (copy_.canonical) {
            BuildLists(d_.trLinks, d_.edEnds, d_.ptPos.size(), d_.ptTris, d_.ptEdges, &d_.edTris);
        } else {
            d_.ptTris = copy_.ptTris;
            d_.ptEdges = copy_.ptEdges;
            d_.edTris = copy_.edTris;
        }
        canonical_ = copy_.canonical;
        const auto valid = [](SimpArray<bool>& flags, size_t size) {
            flags.resize(size);
            flags.fill(true);
            flags[0] = false;
        };
        const size_t pts = copy_.ptPos.size(), edges = copy_.edEnds.size(), tris = copy_.trLinks.size();
        valid(d_.ptValid, pts);
        // The copy's edge records keep the flags they had when it was taken: all valid, no
        // border, but for element 0.
        for (size_t e = 1; e < edges; ++e) {
            d_.edEnds[e].Valid = true;
            d_.edEnds[e].Border = false;
        }
        valid(d_.trValid, tris);
        // Done before SetTracked at the end, which would otherwise settle what is due, computing
        // sums from the restored ends only for them to be dropped.
        d_.DropCosts();
    }
    edgeEndsRewritten_ = copy_.edgeEndsRewritten;
    // Nothing is built here; FindEdge builds the look-up when it next needs one, and only if
    // edgeEndsRewritten_ is set.
    edgeLookupBuilt_ = false;
    queue_.Clear(NumEdges());
    queueStale_ = fast_;
    ForgetParked();
    pristine_ = true;
    asBuilt_ = true;
    SetTracked(false);
}

// Fills the corner in the layout AddTriangle reads, so output can be fed back in. Tri is not
// checked here, and any Corner other than 1 or 2 is taken as 3.
void SimpMesh::FillCorner(int32_t Tri, int32_t Corner, TriCorner& C) const {
    const SimpTriLinks& l = d_.trLinks[static_cast<size_t>(Tri)];
    const SimpTriTexture& x = d_.trTex[static_cast<size_t>(Tri)];
    const int32_t point = Corner == 1 ? l.Pt1 : Corner == 2 ? l.Pt2 : l.Pt3;
    Check(point, NumPts());
    const Vector3D& pos = d_.ptPos[static_cast<size_t>(point)];
    const SimpPointLook& look = d_.ptLook[static_cast<size_t>(point)];
    C[0] = pos[0];
    C[1] = pos[1];
    C[2] = pos[2];
    C[3] = Corner == 1 ? x.U1 : Corner == 2 ? x.U2 : x.U3;
    C[4] = Corner == 1 ? x.V1 : Corner == 2 ? x.V2 : x.V3;
    C[5] = look.Brightness;
    C[6] = look.Normal[0];
    C[7] = look.Normal[1];
    C[8] = look.Normal[2];
}

// Moves the cursor only when a triangle is found. With triangles 2 and 3 invalid, the walk gives
// 1, then starts at 2 and stops with the cursor on 4.
int32_t SimpMesh::TakeTriangle(int32_t From, TriCorner& C1, TriCorner& C2, TriCorner& C3, int32_t& Bitmap,
                               double& Brightness, TriColor& Color) {
    for (int32_t i = From; i <= NumTris(); ++i) {
        if (!d_.trValid[static_cast<size_t>(i)])
            continue;
        outTriCursor_ = i;
        const SimpTriLook& look = d_.trLook[static_cast<size_t>(i)];
        Bitmap = look.Bitmap;
        Brightness = look.Brightness;
        Color = look.Color;
        FillCorner(i, 1, C1);
        FillCorner(i, 2, C2);
        FillCorner(i, 3, C3);
        return 0;
    }
    return -1;
}

int32_t SimpMesh::GetFirstTriangle(TriCorner& C1, TriCorner& C2, TriCorner& C3, int32_t& Bitmap,
                                   double& Brightness, TriColor& Color) {
    return TakeTriangle(1, C1, C2, C3, Bitmap, Brightness, Color);
}

// Past the last triangle each call still moves the cursor on by one and goes on answering -1.
int32_t SimpMesh::GetNextTriangle(TriCorner& C1, TriCorner& C2, TriCorner& C3, int32_t& Bitmap,
                                  double& Brightness, TriColor& Color) {
    ++outTriCursor_;
    return TakeTriangle(outTriCursor_, C1, C2, C3, Bitmap, Brightness, Color);
}

void SimpMesh::SetEdgeCost(int32_t E, double Cost) {
    Check(E, NumEdges());
    pristine_ = false;
    asBuilt_ = false;
    // Settles what is due before the cost changes, and stops the fast form from relying on its
    // record of changes.
    SetTracked(false);
    SetCost(E, Cost);
}

void SimpMesh::InvalidateEdge(int32_t E) {
    Check(E, NumEdges());
    // Needed so that a later restore does its work and makes the edge valid again.
    pristine_ = false;
    asBuilt_ = false;
    SetTracked(false);
    Invalidate(E);
}

void SimpMesh::QueueAllEdges() {
    if (!fast_)
        return;
    d_.KeepCosts();
    queue_.Rebuild(d_.edEnds, d_.edCosts);
    queueStale_ = false;
    // The rebuilt queue takes in parked edges like others, so the parking marks must go, or an
    // edge would count as parked and queued at once.
    ForgetParked();
}

// Puts nothing back into the queue, unlike UnparkAll, so it belongs only where the queue is
// emptied or built again.
void SimpMesh::ForgetParked() {
    parked_.clear();
    parkedAt_.clear();
    parkedAny_.clear();
    numParked_ = 0;
}

void SimpMesh::Park(int32_t E) {
    if (parked_.size() < d_.edEnds.size())
        parked_.resize(d_.edEnds.size());
    if (parkedAt_.size() < d_.ptValid.size()) {
        parkedAt_.resize(d_.ptValid.size());
        // One word for 64 points, rounded up: 130 elements need words 0 to 2, and 130 / 64 + 1 is
        // 3. Point 129 is bit 1 of word 2.
        parkedAny_.resize(d_.ptValid.size() / 64 + 1);
    }
    // Parking an edge twice would count it twice at its ends, while unparking takes it off once.
    if (parked_[static_cast<size_t>(E)])
        return;
    parked_[static_cast<size_t>(E)] = true;
    ++numParked_;
    const SimpEdgeEnds ends = d_.edEnds[static_cast<size_t>(E)];
    for (const int32_t end : {ends.PtA, ends.PtB}) {
        const size_t p = static_cast<size_t>(end);
        // An edge with both ends at one point counts twice there, and UnparkAt takes it off twice.
        ++parkedAt_[p];
        parkedAny_[p / 64] |= uint64_t(1) << (p % 64);
    }
    queue_.Remove(E);
}

void SimpMesh::UnparkAt(int32_t Pt) {
    const size_t p = static_cast<size_t>(Pt);
    // The bit may still be set when the count is already 0; the loop below then does nothing and
    // the bit is cleared at the end.
    if (numParked_ == 0 || !(parkedAny_[p / 64] >> (p % 64) & 1))
        return;
    // A parked edge is valid, and listed at both its ends as they were when it was parked.
    for (int32_t k = 0; k < d_.ptEdges.Count(Pt) && parkedAt_[p] > 0; ++k) {
        const int32_t e = d_.ptEdges.Data(Pt)[k];
        if (!parked_[static_cast<size_t>(e)])
            continue;
        parked_[static_cast<size_t>(e)] = false;
        --numParked_;
        // The counts are taken off at the ends as they are now, so this has to run before the ends
        // are rewritten; otherwise a point that was never counted would go below zero.
        const SimpEdgeEnds ends = d_.edEnds[static_cast<size_t>(e)];
        --parkedAt_[static_cast<size_t>(ends.PtA)];
        --parkedAt_[static_cast<size_t>(ends.PtB)];
        // A stale queue is left alone, since its rebuild takes in the valid edges anyway.
        if (!queueStale_ && d_.edEnds[static_cast<size_t>(e)].Valid)
            queue_.Update(e, d_.edCosts[static_cast<size_t>(e)].Cost);
    }
    // The other ends keep their bits until they are looked at themselves.
    if (parkedAt_[p] == 0)
        parkedAny_[p / 64] &= ~(uint64_t(1) << (p % 64));
}

void SimpMesh::UnparkAll() {
    // Besides saving the scan, this keeps the loop away from parked_ while it is still empty.
    if (numParked_ == 0)
        return;
    for (int32_t e = 1; e <= NumEdges(); ++e)
        if (parked_[static_cast<size_t>(e)] && !queueStale_ && d_.edEnds[static_cast<size_t>(e)].Valid)
            queue_.Update(e, d_.edCosts[static_cast<size_t>(e)].Cost);
    parked_.zero();
    parkedAt_.zero();
    parkedAny_.zero();
    numParked_ = 0;
}
