#include "simplify/SimpContraction.h"

#include "simplify/SimpPointSelection.h"
#include "simplify/SimpQuadricCost.h"

#include <algorithm>
#include <cmath>

namespace {

// Caption entries of the driver's texts.
constexpr int32_t kMsgImproperTexCoords = 3;
constexpr int32_t kMsgInvalidTri = 4;

Point2D Between(const Point2D& From, const Point2D& To, double F) {
    return {From[0] + F * (To[0] - From[0]), From[1] + F * (To[1] - From[1])};
}

bool SamePair(const Point2D& A, const Point2D& B) {
    return A[0] == B[0] && A[1] == B[1];
}

} // namespace

int32_t SimpContraction::ContractEdge(int32_t E) {
    SimpEdge& edge = mesh_.Edge(E);
    if (!edge.Valid)
        return 0;
    int32_t S = edge.PtA;
    int32_t R = edge.PtB;
    // A selected end point survives; only R is looked at, so with both selected PtA goes.
    if (selection_.IsPtSelected(R))
        std::swap(S, R);
    if (!options_.ProcessGeomOnly)
        EvaluateTexCoordsOfAffectedTris(E, edge.Target, S, R);
    mesh_.InvalidateEdge(E);
    CopyVector(mesh_.Pt(S).Pos, edge.Target);
    int32_t removed = 0;
    const int32_t count = edge.Tris.Count();
    for (int32_t i = 0; i < count; ++i) {
        const int32_t t = edge.Tris.At(i);
        if (mesh_.Tri(t).Valid) {
            RemoveTri(t, E);
            ++removed;
        }
    }
    MergeTrisOfPts(S, R);
    MergeEdgesOfPts(S, R);
    RedirectTrisOfPt(S, R);
    RedirectEdgesOfPt(S, R);
    mesh_.Pt(R).Valid = false;

    FindAffectedPtsAndEdges(S);
    EvaluatePlaneOfAffectedTris(S);
    for (const int32_t p : affectedPts_)
        mesh_.Pt(p).Quadric.Clear();
    for (const int32_t p : affectedPts_)
        cost_.EvaluateQuadricOfPt(p);
    for (const int32_t p : affectedPts_) {
        const SimpIndexList<7>& edges = mesh_.Pt(p).Edges;
        for (int32_t i = 0; i < edges.Count(); ++i) {
            const SimpEdge& side = mesh_.Edge(edges.At(i));
            if (side.Valid && side.Border)
                cost_.AddBorderQuadricToPt(p, edges.At(i));
        }
    }
    if (options_.LockSelVertices)
        selection_.LockSelectedPts(mesh_);
    for (const int32_t e : affectedEdges_)
        cost_.EvaluateEdge(e);
    return removed;
}

void SimpContraction::EvaluateTexCoordsOfAffectedTris(int32_t E, const Vector3D& Target, int32_t S,
                                                      int32_t R) {
    const Vector3D& sPos = mesh_.Pt(S).Pos;
    const double dT = Distance(sPos, Target);
    const double dR = Distance(sPos, mesh_.Pt(R).Pos);
    if (dR == 0)
        return;
    const double f = dT / dR;
    const SimpEdge& edge = mesh_.Edge(E);
    // The coordinates are taken from triangles still in the mesh only, never from a removed one.
    int32_t t1 = edge.Tris.At(0);
    if (!mesh_.Tri(t1).Valid) {
        if (edge.Tris.Count() <= 1)
            return;
        t1 = edge.Tris.At(1);
        if (!mesh_.Tri(t1).Valid)
            return;
    }
    Point2D s1{}, r1{}, s2{}, r2{}, n2{};
    mesh_.GetTexCoordsOfEdgePts(t1, S, R, s1, r1);
    if (std::sqrt((s1[1] - r1[1]) * (s1[1] - r1[1]) + (s1[0] - r1[0]) * (s1[0] - r1[0])) == 0)
        caption_(kMsgImproperTexCoords);
    const Point2D n1 = Between(s1, r1, f);
    int32_t t2 = 0;
    if (edge.Tris.Count() == 2 && mesh_.Tri(edge.Tris.At(1)).Valid) {
        t2 = edge.Tris.At(1);
        mesh_.GetTexCoordsOfEdgePts(t2, S, R, s2, r2);
        if (std::sqrt((s2[1] - r2[1]) * (s2[1] - r2[1]) + (s2[0] - r2[0]) * (s2[0] - r2[0])) == 0)
            caption_(kMsgImproperTexCoords);
        n2 = Between(s2, r2, f);
    }
    // Corners that carry the first triangle's coordinates take N1, those that carry the second
    // one's take N2; a corner across a texture seam keeps its own.
    const auto carry = [&](int32_t point, const Point2D& old1, const Point2D& old2) {
        const SimpIndexList<7>& tris = mesh_.Pt(point).Tris;
        Point2D c{};
        for (int32_t i = 0; i < tris.Count(); ++i) {
            const int32_t t = tris.At(i);
            if (!mesh_.Tri(t).Valid || t == t1 || t == t2)
                continue;
            mesh_.GetTexCoordsOfPt(t, point, c);
            if (SamePair(c, old1))
                mesh_.SetTexCoordsOfPt(t, point, n1);
            else if (SamePair(c, old2))
                mesh_.SetTexCoordsOfPt(t, point, n2);
        }
    };
    carry(S, s1, s2);
    carry(R, r1, r2);
}

void SimpContraction::RemoveTri(int32_t Tri, int32_t E) {
    SimpTriangle& tri = mesh_.Tri(Tri);
    tri.Valid = false;
    int32_t sides[2] = {0, 0};
    int32_t found = 0;
    for (const int32_t side : {tri.Edg1, tri.Edg2, tri.Edg3}) {
        if (side != E && found < 2)
            sides[found++] = side;
    }
    const int32_t kept = sides[0];
    const int32_t dropped = sides[1];
    MoveTrisOfEdge(kept, dropped);
    ReplaceEdgeOfTri(dropped, kept);
    if (mesh_.Edge(dropped).Border)
        mesh_.Edge(kept).Border = true;
    mesh_.InvalidateEdge(dropped);
}

void SimpContraction::ReplaceEdgeOfTri(int32_t Dropped, int32_t Kept) {
    const SimpIndexList<2>& tris = mesh_.Edge(Dropped).Tris;
    for (int32_t i = 0; i < tris.Count(); ++i) {
        SimpTriangle& t = mesh_.Tri(tris.At(i));
        if (!t.Valid)
            continue;
        if (t.Edg1 == Dropped) {
            t.Edg1 = Kept;
            return;
        }
        if (t.Edg2 == Dropped) {
            t.Edg2 = Kept;
            return;
        }
        if (t.Edg3 == Dropped) {
            t.Edg3 = Kept;
            return;
        }
    }
}

void SimpContraction::MoveTrisOfEdge(int32_t Kept, int32_t Dropped) {
    const int32_t count = mesh_.Edge(Dropped).Tris.Count();
    for (int32_t i = 0; i < count; ++i) {
        const int32_t t = mesh_.Edge(Dropped).Tris.At(i);
        if (mesh_.Tri(t).Valid)
            AddTriToEdge(Kept, t);
    }
}

void SimpContraction::AddTriToEdge(int32_t E, int32_t Tri) {
    SimpIndexList<2>& tris = mesh_.Edge(E).Tris;
    if (tris.Contains(Tri))
        return;
    // It takes the place of the first removed triangle; the list never grows here.
    for (int32_t i = 0; i < tris.Count(); ++i) {
        if (!mesh_.Tri(tris.At(i)).Valid) {
            tris.Set(i, Tri);
            return;
        }
    }
}

void SimpContraction::RedirectEdgesOfPt(int32_t S, int32_t R) {
    const SimpIndexList<7>& edges = mesh_.Pt(R).Edges;
    for (int32_t i = 0; i < edges.Count(); ++i) {
        SimpEdge& e = mesh_.Edge(edges.At(i));
        if (e.PtA == R)
            e.PtA = S;
        else if (e.PtB == R)
            e.PtB = S;
    }
    mesh_.EdgeEndsChanged();
}

void SimpContraction::RedirectTrisOfPt(int32_t S, int32_t R) {
    const SimpIndexList<7>& tris = mesh_.Pt(R).Tris;
    for (int32_t i = 0; i < tris.Count(); ++i) {
        SimpTriangle& t = mesh_.Tri(tris.At(i));
        if (!t.Valid)
            continue;
        if (t.Pt1 == R)
            t.Pt1 = S;
        else if (t.Pt2 == R)
            t.Pt2 = S;
        else if (t.Pt3 == R)
            t.Pt3 = S;
    }
}

void SimpContraction::NextMarkRound() {
    if (++round_ == 0) {
        // After 2^32 rounds old marks could read as new: start all marks afresh.
        std::fill(triMarks_.begin(), triMarks_.end(), 0);
        std::fill(edgeMarks_.begin(), edgeMarks_.end(), 0);
        std::fill(ptMarks_.begin(), ptMarks_.end(), 0);
        round_ = 1;
    }
}

void SimpContraction::SetMark(std::vector<uint32_t>& Marks, int32_t Index) {
    if (static_cast<size_t>(Index) >= Marks.size())
        Marks.resize(static_cast<size_t>(Index) + 1, 0);
    Marks[static_cast<size_t>(Index)] = round_;
}

void SimpContraction::Mark(const SimpIndexList<7>& List, std::vector<uint32_t>& Marks) {
    for (const int32_t i : List)
        SetMark(Marks, i);
}

bool SimpContraction::Listed(int32_t Index, const SimpIndexList<7>& List,
                             const std::vector<uint32_t>& Marks) const {
    if (!mesh_.IsFast())
        return List.Contains(Index);
    return static_cast<size_t>(Index) < Marks.size() && Marks[static_cast<size_t>(Index)] == round_;
}

void SimpContraction::MergeList(SimpIndexList<7> SimpPoint::*List, int32_t S, int32_t R,
                                std::vector<uint32_t>& Marks, bool (*IsValid)(const SimpMesh&, int32_t)) {
    NextMarkRound();
    if (mesh_.IsFast()) {
        // The fast form also drops the entries that are no longer valid, so a point that
        // survives many contractions keeps short lists. Every reader skips such entries; they
        // only ever served to rename the ends of edges already gone.
        (mesh_.Pt(S).*List).KeepIf([&](int32_t index) { return IsValid(mesh_, index); });
        Mark(mesh_.Pt(S).*List, Marks);
    }
    const int32_t count = (mesh_.Pt(R).*List).Count();
    for (int32_t i = 0; i < count; ++i) {
        const int32_t index = (mesh_.Pt(R).*List).At(i);
        if (!IsValid(mesh_, index) || Listed(index, mesh_.Pt(S).*List, Marks))
            continue;
        (mesh_.Pt(S).*List).Append(index);
        if (mesh_.IsFast())
            SetMark(Marks, index);
    }
}

void SimpContraction::MergeTrisOfPts(int32_t S, int32_t R) {
    MergeList(&SimpPoint::Tris, S, R, triMarks_, [](const SimpMesh& m, int32_t t) { return m.Tri(t).Valid; });
}

void SimpContraction::MergeEdgesOfPts(int32_t S, int32_t R) {
    MergeList(&SimpPoint::Edges, S, R, edgeMarks_,
              [](const SimpMesh& m, int32_t e) { return m.Edge(e).Valid; });
}

void SimpContraction::AddAffected(std::vector<int32_t>& List, std::vector<uint32_t>& Marks, int32_t Index) {
    if (mesh_.IsFast()) {
        if (static_cast<size_t>(Index) < Marks.size() && Marks[static_cast<size_t>(Index)] == round_)
            return;
        SetMark(Marks, Index);
    } else if (std::find(List.begin(), List.end(), Index) != List.end()) {
        return;
    }
    List.push_back(Index);
}

void SimpContraction::FindAffectedPtsAndEdges(int32_t S) {
    affectedPts_.clear();
    affectedEdges_.clear();
    NextMarkRound();
    const SimpIndexList<7>& edges = mesh_.Pt(S).Edges;
    for (int32_t i = 0; i < edges.Count(); ++i) {
        const SimpEdge& e = mesh_.Edge(edges.At(i));
        if (!e.Valid)
            continue;
        AddAffected(affectedPts_, ptMarks_, e.PtA);
        AddAffected(affectedPts_, ptMarks_, e.PtB);
    }
    for (const int32_t p : affectedPts_) {
        const SimpIndexList<7>& around = mesh_.Pt(p).Edges;
        for (int32_t i = 0; i < around.Count(); ++i)
            if (mesh_.Edge(around.At(i)).Valid)
                AddAffected(affectedEdges_, edgeMarks_, around.At(i));
    }
}

void SimpContraction::EvaluatePlaneOfAffectedTris(int32_t S) {
    const SimpIndexList<7>& tris = mesh_.Pt(S).Tris;
    for (int32_t i = 0; i < tris.Count(); ++i) {
        SimpTriangle& t = mesh_.Tri(tris.At(i));
        if (!t.Valid)
            continue;
        PlaneEquation plane{};
        PlaneFromPoints(mesh_.Pt(t.Pt1).Pos, mesh_.Pt(t.Pt2).Pos, mesh_.Pt(t.Pt3).Pos, plane);
        const double a = plane[0], b = plane[1], c = plane[2], d = plane[3];
        const double s = b * b + a * a + c * c;
        if (s != 0) {
            // The unit normal (P3 - P1) x (P2 - P1), the other way from the points' plane.
            const double L = std::sqrt(s);
            t.Plane = {-a / L, -b / L, -c / L, -d / L};
        } else {
            // Corners on one line: the plane stays as it was.
            caption_(kMsgInvalidTri);
        }
    }
}
