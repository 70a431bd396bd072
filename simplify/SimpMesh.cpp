#include "simplify/SimpMesh.h"

int32_t SimpMesh::OctantOf(double X, double Y, double Z) const {
    const bool xBelow = X < GroupCentre[0];
    const bool yBelow = Y < GroupCentre[1];
    const bool zBelow = Z < GroupCentre[2];
    // Octants 1 to 4 turn about z above the centre (none, x, x and y, y below), 5 to 8 the same
    // below it.
    static constexpr int32_t kByXY[2][2] = {{1, 4}, {2, 3}};
    return kByXY[xBelow][yBelow] + (zBelow ? 4 : 0);
}

void SimpMesh::Reserve(int32_t triangles) {
    if (triangles <= 0)
        return;
    const size_t t = static_cast<size_t>(triangles);
    tris_.reserve(t + 1);
    edges_.reserve(t * 3 / 2 + 2);
    pts_.reserve(t / 2 + 3);
    if (fast_) {
        pointLookup_.Reserve(t / 2 + 3);
        edgeLookup_.Reserve(t * 3 / 2 + 2);
    }
}

void SimpMesh::AddTriangle(const TriCorner& P1, const TriCorner& P2, const TriCorner& P3,
                           const PlaneEquation& Plane, int32_t Bitmap, double Brightness,
                           const TriColor& Color) {
    pristine_ = false;
    tris_.emplace_back();
    const int32_t t = NumTris();
    SimpTriangle& tri = tris_.back();
    tri.Valid = true;
    tri.Bitmap = Bitmap;
    tri.Brightness = Brightness;
    tri.Color = Color;
    tri.Pt1 = AddPoint(P1, t);
    tri.U1 = P1[3];
    tri.V1 = P1[4];
    tri.Pt2 = AddPoint(P2, t);
    tri.U2 = P2[3];
    tri.V2 = P2[4];
    tri.Pt3 = AddPoint(P3, t);
    tri.U3 = P3[3];
    tri.V3 = P3[4];
    tri.Plane = Plane;
    tri.Edg1 = AddEdge(tri.Pt1, tri.Pt2, t);
    tri.Edg2 = AddEdge(tri.Pt2, tri.Pt3, t);
    tri.Edg3 = AddEdge(tri.Pt3, tri.Pt1, t);
    // A point used by several triangles keeps the values of the last corner written.
    const TriCorner* corners[3] = {&P1, &P2, &P3};
    const int32_t points[3] = {tri.Pt1, tri.Pt2, tri.Pt3};
    for (int k = 0; k < 3; ++k) {
        SimpPoint& p = Pt(points[k]);
        p.Brightness = (*corners[k])[5];
        p.Normal = {(*corners[k])[6], (*corners[k])[7], (*corners[k])[8]};
    }
}

int32_t SimpMesh::AddPoint(const TriCorner& P, int32_t Tri) {
    const double x = P[0], y = P[1], z = P[2];
    int32_t found = 0;
    std::vector<OctantEntry>* octant = nullptr;
    if (fast_) {
        if (SimpPositionKey::Findable(x, y, z))
            found = pointLookup_.Find(SimpPositionKey::Of(x, y, z));
    } else {
        octant = &octants_[static_cast<size_t>(OctantOf(x, y, z) - 1)];
        for (const OctantEntry& entry : *octant) {
            if (entry.X == x && entry.Y == y && entry.Z == z) {
                found = entry.PtIndex;
                break;
            }
        }
    }
    if (found != 0) {
        Pt(found).Tris.Append(Tri);
        return found;
    }
    pts_.emplace_back();
    SimpPoint& p = pts_.back();
    p.Valid = true;
    p.Pos = {x, y, z};
    p.Tris.Append(Tri);
    const int32_t index = NumPts();
    if (fast_) {
        if (SimpPositionKey::Findable(x, y, z))
            pointLookup_.Insert(SimpPositionKey::Of(x, y, z), index);
    } else {
        octant->push_back({index, x, y, z});
    }
    return index;
}

int32_t SimpMesh::FindEdge(int32_t PtA, int32_t PtB) {
    if (!fast_) {
        for (int32_t e = 1; e <= NumEdges(); ++e) {
            const SimpEdge& edge = edges_[static_cast<size_t>(e)];
            if ((edge.PtA == PtA && edge.PtB == PtB) || (edge.PtA == PtB && edge.PtB == PtA))
                return e;
        }
        return 0;
    }
    if (edgeLookupStale_) {
        // Contractions moved edge ends: file every edge again under its ends as they are now,
        // the lowest index first, as the scan would meet them.
        edgeLookup_.Clear();
        for (int32_t e = 1; e <= NumEdges(); ++e) {
            const SimpEdge& edge = edges_[static_cast<size_t>(e)];
            const SimpPointPairKey key = SimpPointPairKey::Of(edge.PtA, edge.PtB);
            if (edgeLookup_.Find(key) == 0)
                edgeLookup_.Insert(key, e);
        }
        edgeLookupStale_ = false;
    }
    return edgeLookup_.Find(SimpPointPairKey::Of(PtA, PtB));
}

int32_t SimpMesh::AddEdge(int32_t PtA, int32_t PtB, int32_t Tri) {
    int32_t e = FindEdge(PtA, PtB);
    if (e != 0) {
        Edge(e).Tris.Append(Tri);
    } else {
        edges_.emplace_back();
        SimpEdge& edge = edges_.back();
        edge.Valid = true;
        edge.PtA = PtA;
        edge.PtB = PtB;
        edge.Tris.Append(Tri);
        e = NumEdges();
        if (fast_) {
            edgeLookup_.Insert(SimpPointPairKey::Of(PtA, PtB), e);
            queueStale_ = true;
        }
    }
    AddEdgeToPoint(Pt(PtA), e);
    AddEdgeToPoint(Pt(PtB), e);
    return e;
}

void SimpMesh::AddEdgeToPoint(SimpPoint& Point, int32_t Edge) {
    if (!Point.Edges.Contains(Edge))
        Point.Edges.Append(Edge);
}

void SimpMesh::GetTexCoordsOfEdgePts(int32_t Tri, int32_t PtA, int32_t PtB, Point2D& PairA,
                                     Point2D& PairB) const {
    const SimpTriangle& t = this->Tri(Tri);
    const int32_t points[3] = {t.Pt1, t.Pt2, t.Pt3};
    const double us[3] = {t.U1, t.U2, t.U3};
    const double vs[3] = {t.V1, t.V2, t.V3};
    // No early stop: a later corner of the same point overwrites an earlier one.
    for (int k = 0; k < 3; ++k) {
        if (points[k] == PtA)
            PairA = {us[k], vs[k]};
        else if (points[k] == PtB)
            PairB = {us[k], vs[k]};
    }
}

void SimpMesh::GetTexCoordsOfPt(int32_t Tri, int32_t Pt, Point2D& Pair) const {
    const SimpTriangle& t = this->Tri(Tri);
    if (t.Pt1 == Pt)
        Pair = {t.U1, t.V1};
    else if (t.Pt2 == Pt)
        Pair = {t.U2, t.V2};
    else if (t.Pt3 == Pt)
        Pair = {t.U3, t.V3};
}

void SimpMesh::SetTexCoordsOfPt(int32_t Tri, int32_t Pt, const Point2D& Pair) {
    SimpTriangle& t = this->Tri(Tri);
    if (t.Pt1 == Pt) {
        t.U1 = Pair[0];
        t.V1 = Pair[1];
    }
    if (t.Pt2 == Pt) {
        t.U2 = Pair[0];
        t.V2 = Pair[1];
    }
    if (t.Pt3 == Pt) {
        t.U3 = Pair[0];
        t.V3 = Pair[1];
    }
}

void SimpMesh::Reset() {
    pts_.assign(1, SimpPoint{});
    edges_.assign(1, SimpEdge{});
    tris_.assign(1, SimpTriangle{});
    for (auto& octant : octants_)
        octant.clear();
    pointLookup_.Clear();
    edgeLookup_.Clear();
    edgeLookupStale_ = false;
    queue_.Clear(0);
    queueStale_ = false;
    pristine_ = false;
    outTriCursor_ = 1;
}

void SimpMesh::MakeGeomCopy() {
    // The mesh equals its copy when everything the copy leaves out is still as a restore
    // makes it.
    bool equal = true;
    for (size_t i = 1; i < pts_.size() && equal; ++i)
        equal = pts_[i].Valid && pts_[i].Quadric.q == SimpQuadric{}.q;
    for (size_t i = 1; i < edges_.size() && equal; ++i)
        equal = edges_[i].Valid && edges_[i].Target == Vector3D{} && edges_[i].Cost == 0 &&
                edges_[i].Quadric.q == SimpQuadric{}.q && !edges_[i].Border;
    for (size_t i = 1; i < tris_.size() && equal; ++i)
        equal = tris_[i].Valid;
    ptsCopy_ = pts_;
    for (SimpPoint& p : ptsCopy_) {
        p.Valid = true;
        p.Quadric.Clear();
    }
    edgesCopy_ = edges_;
    for (SimpEdge& e : edgesCopy_) {
        e.Valid = true;
        e.Target = {};
        e.Cost = 0;
        e.Quadric.Clear();
        e.Border = false;
    }
    trisCopy_ = tris_;
    for (SimpTriangle& t : trisCopy_)
        t.Valid = true;
    // Element 0 is never used and stays as it was made.
    ptsCopy_.front() = SimpPoint{};
    edgesCopy_.front() = SimpEdge{};
    trisCopy_.front() = SimpTriangle{};
    pristine_ = equal && pts_.front().Quadric.q == SimpQuadric{}.q;
}

void SimpMesh::RestoreGeomFromCopy() {
    if (pristine_)
        return;
    if (ptsCopy_.empty()) {
        // No group was read yet: the copy is an empty mesh.
        pts_.assign(1, SimpPoint{});
        edges_.assign(1, SimpEdge{});
        tris_.assign(1, SimpTriangle{});
    } else {
        pts_ = ptsCopy_;
        edges_ = edgesCopy_;
        tris_ = trisCopy_;
    }
    edgeLookupStale_ = true;
    queue_.Clear(NumEdges());
    queueStale_ = fast_;
    pristine_ = true;
}

void SimpMesh::FillCorner(const SimpTriangle& T, int32_t Corner, TriCorner& C) const {
    const int32_t point = Corner == 1 ? T.Pt1 : Corner == 2 ? T.Pt2 : T.Pt3;
    const SimpPoint& p = Pt(point);
    C[0] = p.Pos[0];
    C[1] = p.Pos[1];
    C[2] = p.Pos[2];
    C[3] = Corner == 1 ? T.U1 : Corner == 2 ? T.U2 : T.U3;
    C[4] = Corner == 1 ? T.V1 : Corner == 2 ? T.V2 : T.V3;
    C[5] = p.Brightness;
    C[6] = p.Normal[0];
    C[7] = p.Normal[1];
    C[8] = p.Normal[2];
}

int32_t SimpMesh::TakeTriangle(int32_t From, TriCorner& C1, TriCorner& C2, TriCorner& C3, int32_t& Bitmap,
                               double& Brightness, TriColor& Color) {
    for (int32_t i = From; i <= NumTris(); ++i) {
        const SimpTriangle& t = tris_[static_cast<size_t>(i)];
        if (!t.Valid)
            continue;
        outTriCursor_ = i;
        Bitmap = t.Bitmap;
        Brightness = t.Brightness;
        Color = t.Color;
        FillCorner(t, 1, C1);
        FillCorner(t, 2, C2);
        FillCorner(t, 3, C3);
        return 0;
    }
    return -1;
}

int32_t SimpMesh::GetFirstTriangle(TriCorner& C1, TriCorner& C2, TriCorner& C3, int32_t& Bitmap,
                                   double& Brightness, TriColor& Color) {
    return TakeTriangle(1, C1, C2, C3, Bitmap, Brightness, Color);
}

int32_t SimpMesh::GetNextTriangle(TriCorner& C1, TriCorner& C2, TriCorner& C3, int32_t& Bitmap,
                                  double& Brightness, TriColor& Color) {
    ++outTriCursor_;
    return TakeTriangle(outTriCursor_, C1, C2, C3, Bitmap, Brightness, Color);
}

void SimpMesh::SetEdgeCost(int32_t E, double Cost) {
    SimpEdge& edge = Edge(E);
    edge.Cost = Cost;
    if (fast_ && !queueStale_ && edge.Valid)
        queue_.Update(E, Cost);
}

void SimpMesh::InvalidateEdge(int32_t E) {
    Edge(E).Valid = false;
    if (fast_ && !queueStale_)
        queue_.Remove(E);
}

void SimpMesh::QueueAllEdges() {
    if (!fast_)
        return;
    std::vector<int32_t> edges;
    std::vector<double> costs;
    edges.reserve(edges_.size());
    costs.reserve(edges_.size());
    for (int32_t e = 1; e <= NumEdges(); ++e) {
        const SimpEdge& edge = edges_[static_cast<size_t>(e)];
        if (edge.Valid) {
            edges.push_back(e);
            costs.push_back(edge.Cost);
        }
    }
    queue_.Clear(NumEdges());
    queue_.Rebuild(edges, costs);
    queueStale_ = false;
}
