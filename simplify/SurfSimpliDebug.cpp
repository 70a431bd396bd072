// The simplifier's navigation through its working mesh and the debug views drawn over the
// simplification preview.
#include "scene/DeviceContext.h"
#include "scene/EngineProjection.h"
#include "scene/OverlayDC.h"
#include "simplify/SurfSimpli.h"

#include <QColor>
#include <QPen>

namespace {

// The pens are function-local statics: each is built on its first use and then lives until the
// program ends, so PenScope can take the reference without anyone having to own the pen.
const QPen& PenRed2() {
    static const QPen pen(QColor(255, 0, 0), 2);
    return pen;
}
const QPen& PenGreen2() {
    static const QPen pen(QColor(0, 255, 0), 2);
    return pen;
}
const QPen& PenBlue1() {
    static const QPen pen(QColor(0, 0, 255), 1);
    return pen;
}
const QPen& PenBlue2() {
    static const QPen pen(QColor(0, 0, 255), 2);
    return pen;
}
const QPen& PenYellow2() {
    static const QPen pen(QColor(255, 255, 0), 2);
    return pen;
}

// Selects a pen into the picture for a scope and puts the one before back on every path.
class PenScope {
public:
    // The switch happens while previous_ is being initialised: SelectPen puts Pen in and hands
    // back the one it replaced.
    PenScope(DeviceContext& Dc, const QPen& Pen) : dc_(Dc), previous_(Dc.SelectPen(Pen)) {}
    ~PenScope() { dc_.SelectPen(previous_); }
    PenScope(const PenScope&) = delete;
    PenScope& operator=(const PenScope&) = delete;

private:
    DeviceContext& dc_;
    // Held by value, so the pen to put back does not depend on an object kept elsewhere.
    QPen previous_;
};

// The result of PointTo2D is not passed on, and s starts from zeros. DisplayPoint calls PointTo2D
// itself because it needs that result to decide whether to draw.
ScreenPoint Project(const Vector3D& Pos) {
    ScreenPoint s{};
    EngineProjection::PointTo2D(Pos, s);
    return s;
}

// The first valid index after (Step 1) or before (Step -1) Cursor, which it becomes; 0 and the
// cursor kept when there is none.
template <class IsValid> int32_t StepValid(int32_t& Cursor, int32_t Count, int32_t Step, IsValid Valid) {
    // Indices start at 1, and both ends are tested because Step may go either way. With Cursor 2,
    // Count 5, Step 1 and item 3 invalid, the loop tries 3, stops at 4 and moves Cursor there. A
    // Cursor of 0 going forward starts at item 1; going back it starts at -1 and finds nothing.
    for (int32_t i = Cursor + Step; i >= 1 && i <= Count; i += Step) {
        if (Valid(i)) {
            Cursor = i;
            return i;
        }
    }
    return 0;
}

} // namespace

// Shares curValidTri_ with GetPrevValidTri, so the two walk back and forth from one position. The
// edge and point pairs work the same way on cursors of their own, so moving through one kind
// leaves the other two where they were.
int32_t SurfSimpli::GetNextValidTri() {
    return StepValid(curValidTri_, mesh_.NumTris(), 1, [this](int32_t i) { return mesh_.Tri(i).Valid; });
}
int32_t SurfSimpli::GetPrevValidTri() {
    return StepValid(curValidTri_, mesh_.NumTris(), -1, [this](int32_t i) { return mesh_.Tri(i).Valid; });
}
int32_t SurfSimpli::GetNextValidEdge() {
    return StepValid(curValidEdge_, mesh_.NumEdges(), 1, [this](int32_t i) { return mesh_.Edge(i).Valid; });
}
int32_t SurfSimpli::GetPrevValidEdge() {
    return StepValid(curValidEdge_, mesh_.NumEdges(), -1, [this](int32_t i) { return mesh_.Edge(i).Valid; });
}
int32_t SurfSimpli::GetNextValidPt() {
    return StepValid(curValidPt_, mesh_.NumPts(), 1, [this](int32_t i) { return mesh_.Pt(i).Valid; });
}
int32_t SurfSimpli::GetPrevValidPt() {
    return StepValid(curValidPt_, mesh_.NumPts(), -1, [this](int32_t i) { return mesh_.Pt(i).Valid; });
}

void SurfSimpli::DisplayPoint(int32_t Pt) {
    if (!paintableArea_ || !OverlayDC)
        return;
    try {
        const SimpMesh& mesh = mesh_;
        ScreenPoint s{};
        // On a result other than 0 the method leaves before a pen is selected.
        if (EngineProjection::PointTo2D(mesh.Pt(Pt).Pos, s) != 0)
            return;
        const PenScope pen(*OverlayDC, PenBlue1());
        // A box of 6 by 6 around the point: (100, 50) gives 97, 47 to 103, 53.
        OverlayDC->Ellipse(s[0] - 3, s[1] - 3, s[0] + 3, s[1] + 3);
    } catch (...) {
        // A point outside the tables draws nothing.
    }
}

// Nothing is caught here: an exception from a mesh lookup goes on to the caller, and
// DisplayEdgeAndAssTris and DisplayPtAssEdgsAndAssTris catch it there.
void SurfSimpli::DisplayEdge(int32_t Edge, bool Highlight) {
    if (!paintableArea_ || !OverlayDC)
        return;
    const SimpMesh& mesh = mesh_;
    const SimpConstEdge e = mesh.Edge(Edge);
    const ScreenPoint a = Project(mesh.Pt(e.PtA).Pos);
    const ScreenPoint b = Project(mesh.Pt(e.PtB).Pos);
    const PenScope pen(*OverlayDC, Highlight ? PenBlue2() : PenRed2());
    OverlayDC->MoveToEx(a[0], a[1]);
    OverlayDC->LineTo(b[0], b[1]);
}

void SurfSimpli::DisplayTri(int32_t Tri) {
    if (!paintableArea_ || !OverlayDC)
        return;
    const SimpMesh& mesh = mesh_;
    const SimpConstTriangle t = mesh.Tri(Tri);
    // The corners are looked up and projected before the pen changes, so a lookup that throws
    // never touches the picture's pen.
    const ScreenPoint corners[3] = {Project(mesh.Pt(t.Pt1).Pos), Project(mesh.Pt(t.Pt2).Pos),
                                    Project(mesh.Pt(t.Pt3).Pos)};
    const PenScope pen(*OverlayDC, PenGreen2());
    OverlayDC->Polygon(corners);
}

void SurfSimpli::DisplayEdgeTarget(int32_t Edge) {
    if (!paintableArea_ || !OverlayDC)
        return;
    const SimpMesh& mesh = mesh_;
    const ScreenPoint s = Project(mesh.Edge(Edge).Target);
    const PenScope pen(*OverlayDC, PenYellow2());
    // One unit wider on each side than the circle of DisplayPoint, so a target differs from a
    // point in size as well as in colour.
    OverlayDC->Ellipse(s[0] - 4, s[1] - 4, s[0] + 4, s[1] + 4);
}

void SurfSimpli::DisplayTriAndAssEdges(int32_t Tri) {
    const SimpMesh& mesh = mesh_;
    const SimpConstTriangle t = mesh.Tri(Tri);
    if (!t.Valid)
        return;
    // The outline goes first, so that the red edges are drawn over the green lines they coincide
    // with.
    DisplayTri(Tri);
    for (const int32_t e : {t.Edg1, t.Edg2, t.Edg3})
        if (mesh.Edge(e).Valid)
            DisplayEdge(e, false);
}

void SurfSimpli::DisplayEdgeAndAssTris(int32_t Edge) {
    try {
        const SimpMesh& mesh = mesh_;
        const SimpConstEdge e = mesh.Edge(Edge);
        if (!e.Valid)
            return;
        // Triangles first, then the edge, then its target, so that the later marks lie on top of
        // the earlier ones.
        for (const int32_t t : e.Tris)
            if (mesh.Tri(t).Valid)
                DisplayTri(t);
        DisplayEdge(Edge, false);
        DisplayEdgeTarget(Edge);
    } catch (...) {
        // An edge outside the tables ends the view with what it drew.
    }
}

void SurfSimpli::DisplayPtAssEdgsAndAssTris(int32_t Pt) {
    try {
        const SimpMesh& mesh = mesh_;
        if (!mesh.Pt(Pt).Valid)
            return;
        // Drawn from the largest shapes to the smallest, so the point's own circle is not covered
        // by the lines that meet in it.
        Pt_DisplayAssociatedTris(Pt);
        Pt_DisplayAssociatedEdges(Pt);
        DisplayPoint(Pt);
    } catch (...) {
        // A point outside the tables ends the view with what it drew.
    }
}

void SurfSimpli::Pt_DisplayAssociatedEdges(int32_t Pt) {
    const SimpMesh& mesh = mesh_;
    for (const int32_t e : mesh.Pt(Pt).Edges)
        if (mesh.Edge(e).Valid)
            DisplayEdge(e, false);
}

void SurfSimpli::Pt_DisplayAssociatedTris(int32_t Pt) {
    const SimpMesh& mesh = mesh_;
    for (const int32_t t : mesh.Pt(Pt).Tris)
        if (mesh.Tri(t).Valid)
            DisplayTri(t);
}

void SurfSimpli::DisplayMinCostEdge() {
    // Edge indices start at 1, so a candEdge_ of 0 or less names no edge. OverlayDC is not tested
    // here because both calls below test it themselves.
    if (!paintableArea_ || candEdge_ <= 0)
        return;
    DisplayEdge(candEdge_, false);
    DisplayEdgeTarget(candEdge_);
}

void SurfSimpli::DrawAllBorderEdges() {
    if (!paintableArea_)
        return;
    const SimpMesh& mesh = mesh_;
    for (int32_t e = 1; e <= mesh.NumEdges(); ++e) {
        const SimpConstEdge edge = mesh.Edge(e);
        // The highlight gives border edges the blue pen, which sets them apart from the red edges
        // of the other views.
        if (edge.Valid && edge.Border)
            DisplayEdge(e, true);
    }
}

void SurfSimpli::DrawSelectedPts() {
    const SimpMesh& mesh = mesh_;
    // The range test must stand before the lookup: && stops there, so mesh.Pt is not called with
    // an index outside the table. No catch surrounds this loop.
    for (const int32_t p : selection_.SelectedPts()) {
        // A selected point that a contraction removed comes back when the mesh is restored.
        if (p >= 1 && p <= mesh.NumPts() && mesh.Pt(p).Valid)
            DisplayPoint(p);
    }
}
