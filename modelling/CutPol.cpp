#include "modelling/CutPol.h"

#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "engine/Qor.h"
#include "math/MathChecks.h"
#include "math/Maths.h"
#include "modelling/ModellingHost.h"
#include "scene/Document.h"
#include "scene/EngineProjection.h"
#include "scene/EntityType.h"
#include "scene/PolygonDelete.h"
#include "scene/PolygonHelpers.h"
#include "scene/SceneHub.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "scene/WeldedPoints.h"
#include "undo/ActionCutPol.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <vector>

namespace {

const QString kModule = QStringLiteral("mdlCutPols");
const QString kPieceName = QStringLiteral("Cut_Poly");
constexpr double kBrightness = 100;

// One point of the polygon being examined, or a crossing inserted after the point it follows.
struct CutRecord {
    Vector3D xyz{};
    std::array<double, 2> uv{};
    Vector3D normal{};
};

struct CutState {
    int32_t startX = 0;
    int32_t startY = 0;
    int32_t endX = 0;
    int32_t endY = 0;
    bool inProgress = false;
    // Used from index 1, as the undo record takes them.
    std::vector<int32_t> deleted{0};
    std::vector<int32_t> added{0};
    int32_t numDeleted = 0;
    int32_t numAdded = 0;
    // The polygon's points in the engine's order with the crossings inserted (from index 0).
    std::vector<CutRecord> records;
    // Indexes into records of the first and the last crossing.
    size_t crossing1 = 0;
    size_t crossing2 = 0;
    // Where each replaced polygon stood, in the slots of deleted.
    std::vector<PolygonPlace> places;
};

// An unfinished cut belongs to its world: it goes with the document.
CutState& State() {
    return Doc().Part<CutState>();
}

CutRecord ReadRecord(int32_t point) {
    CutRecord r;
    QOR_point_get_xyz(point, r.xyz.data());
    QOR_point_get_bitmap_xy(point, r.uv.data());
    QOR_point_get_normal(point, r.normal.data());
    return r;
}

// The record at fraction f of the way from a to b; the normal is turned back to unit length,
// and stays as it came out where it has none.
CutRecord Between(const CutRecord& a, const CutRecord& b, double f) {
    CutRecord r;
    for (size_t k = 0; k < 3; ++k) {
        r.xyz[k] = a.xyz[k] + (b.xyz[k] - a.xyz[k]) * f;
        r.normal[k] = a.normal[k] + (b.normal[k] - a.normal[k]) * f;
    }
    for (size_t k = 0; k < 2; ++k)
        r.uv[k] = a.uv[k] + (b.uv[k] - a.uv[k]) * f;
    if (VectorLength(r.normal) > 0)
        Normalize(r.normal, r.normal);
    return r;
}

std::vector<int32_t> PointsOf(int32_t polygon) {
    std::vector<int32_t> points;
    for (int32_t p = QOR_polygon_get_first_point(polygon); p != 0; p = QOR_point_get_next_point(p))
        points.push_back(p);
    return points;
}

// Both pieces need three points: a line along an edge crosses at its two ends, which would
// leave a piece of two points.
bool PiecesHaveArea(const CutState& s) {
    const size_t n = s.records.size();
    const size_t first = s.crossing1 + 1 + (n - s.crossing2);
    const size_t second = s.crossing2 - s.crossing1 + 1;
    return first >= 3 && second >= 3;
}

// Makes one piece from the records [from, to] of ranges, fills it as source and names it. The
// piece is counted as soon as it exists, so a failure while it is built still finds it.
void MakePiece(CutState& s, int32_t source, const std::vector<std::pair<size_t, size_t>>& ranges) {
    const int32_t animation = QOR_polygon_get_animation(source);
    const int32_t bitmap = QOR_polygon_get_bitmap_handle(source);
    int32_t red = 0, green = 0, blue = 0;
    QOR_polygon_get_color(source, &red, &green, &blue);

    const int32_t piece = QOR_polygon_create();
    s.added[static_cast<size_t>(++s.numAdded)] = piece;
    QOR_polygon_set_group(piece, Sel().SelectedEntity());
    for (const auto& [from, to] : ranges)
        for (size_t k = from; k <= to; ++k) {
            const CutRecord& r = s.records[k];
            const std::array<double, 6> point{r.xyz[0], r.xyz[1], r.xyz[2], r.uv[0], r.uv[1], kBrightness};
            const int32_t handle = QOR_polygon_add_point(piece, point.data());
            if (VectorLength(r.normal) > 0)
                QOR_point_set_normal(handle, r.normal.data());
        }
    if (animation != 0)
        QOR_polygon_set_animation(piece, animation);
    else if (bitmap != 0)
        QOR_polygon_set_bitmap_fill(piece, bitmap);
    else
        QOR_polygon_set_color_fill(piece, red, green, blue);
    QOR_engine_add_polygon(piece);
    QOR_polygon_set_name(piece, kPieceName.toLatin1().constData());
}

// Takes the pieces made so far out of the engine: out of the world first, so that those listed
// in the group tree leave it.
void DropPieces(CutState& s, bool listed) {
    if (listed)
        Doc().RemovePolygons(std::span<const int32_t>(s.added).subspan(1, static_cast<size_t>(s.numAdded)));
    DeletePolsPermanently(s.added, s.numAdded);
    s.numAdded = 0;
    s.numDeleted = 0;
}

// The selected polygons the line cuts.
std::vector<int32_t> PolygonsToCut(int32_t count) {
    CutState& s = State();
    std::vector<int32_t> cut;
    for (int32_t i = 1; i <= count; ++i) {
        const int32_t polygon = Sel().SelPolsArray()[static_cast<size_t>(i)];
        if (IntersectPolWithCutLine(polygon) == 2 && PiecesHaveArea(s))
            cut.push_back(polygon);
    }
    return cut;
}

} // namespace

void CutPolBegin(float& x, float& y) {
    TraceFailuresOf(kModule, "CutPolBegin", [&] {
        CutState& s = State();
        s.inProgress = true;
        s.startX = CLng(x);
        s.startY = CLng(y);
        RequireModellingHost().SetFocusedViewportCursor(QStringLiteral("CutPol1"));
    });
}

void CutPolDrawLine(float& x, float& y) {
    TraceFailuresOf(kModule, "CutPolDrawLine", [&] {
        const CutState& s = State();
        if (!s.inProgress)
            return;
        RequireModellingHost().ShowBandLine(s.startX, s.startY, CLng(x), CLng(y), QColor(255, 0, 0));
    });
}

void CutPolEnd(float& x, float& y) {
    TraceFailuresOf(kModule, "CutPolEnd", [&] {
        CutState& s = State();
        ModellingHost& host = RequireModellingHost();
        s.inProgress = false;
        s.endX = CLng(x);
        s.endY = CLng(y);
        host.SetFocusedViewportCursor(QStringLiteral("CutPol2"));
        s.numAdded = 0;
        s.numDeleted = 0;
        // Made before the cut, so that its Undo gives back the welded-points table the cut found.
        auto entry = NewUndoEntry(ActionCode::CutPols);
        CutSelectedPols();
        if (s.numDeleted == 0) {
            // Nothing cut: the line goes, the tool stays ready, nothing is recorded.
            host.RepaintFocusedViewport();
            return;
        }
        host.RepaintFocusedViewport();
        host.SetFocusedViewportCursor(QStringLiteral("Pointer"));
        entry->Record<ActionCutPol>()->SetDeletedPolsArray(s.deleted, s.numDeleted);
        entry->Record<ActionCutPol>()->SetDeletedPolsPlaces(s.places);
        entry->Record<ActionCutPol>()->SetAddedPolsArray(s.added, s.numAdded, Sel().SelectedEntity());
        PushUndoEntry(std::move(entry));
    });
}

void CutSelectedPols() {
    TraceFailuresOf(kModule, "CutSelectedPols", [&] {
        CutState& s = State();
        const int32_t count = Sel().NumOfSelPols();
        const std::vector<int32_t> toCut = PolygonsToCut(count);
        const int64_t pieces = 2 * static_cast<int64_t>(toCut.size());
        if (pieces > MaxSelPols) {
            constexpr int32_t kStrCutTooLarge = 714;
            MsgBox(GetLocaleString(kStrCutTooLarge).arg(pieces).arg(MaxSelPols), vbExclamation);
            return;
        }
        s.deleted.assign(toCut.size() + 1, 0);
        s.added.assign(static_cast<size_t>(pieces) + 1, 0);
        const WeldedPtsSnapshot found = SnapshotWeldedPts();
        bool fakeDeleted = false;
        bool listed = false;
        try {
            for (const int32_t polygon : toCut) {
                if (IntersectPolWithCutLine(polygon) != 2 || !PiecesHaveArea(s))
                    continue;
                SplitPolAlongCutLine(polygon);
                s.deleted[static_cast<size_t>(++s.numDeleted)] = polygon;
            }
            ValidateGroupPolygons(Sel().SelectedEntity());
            if (s.numAdded == 0)
                return;
            // The pieces come into the group as its polygons and into the group tree.
            listed = true;
            Doc().AddPolygons(Sel().SelectedEntity(),
                              std::span<const int32_t>(s.added).subspan(1, static_cast<size_t>(s.numAdded)));
            s.places = PolygonPlaces(s.deleted, s.numDeleted);
            fakeDeleted = true;
            FakeDeletePols(Doc(), s.deleted, s.numDeleted);
            for (int32_t j = 1; j <= s.numDeleted; ++j)
                RemovePolFromWeldedPoints(s.deleted[static_cast<size_t>(j)]);
            for (int32_t j = 1; j <= s.numAdded; ++j)
                AddPolToWeldedPoints(s.added[static_cast<size_t>(j)]);
        } catch (...) {
            // Back to the polygons the cut found, still the selection; the failure goes on.
            if (fakeDeleted)
                UnDeletePolsInPlace(Doc(), s.deleted, s.numDeleted, s.places);
            DropPieces(s, listed);
            // The welded-points table as the cut found it.
            if (RestoreWeldedPts(found))
                Sel().WorldMoved(Selection::Moved::GroupParts);
            throw;
        }
        // The pieces are the selection; the views are told before the polygon panel.
        Sel().SetSelectedPolygons(
            std::span<const int32_t>(s.added).subspan(1, static_cast<size_t>(s.numAdded)),
            Selection::PartNotice::Quiet);
        SceneHub& hub = GetSceneHub();
        hub.ViewsNeedRedraw.Emit(kAllViews);
        hub.SelectedPolygonsChanged.Emit();
    });
}

int32_t IntersectPolWithCutLine(int32_t polygon) {
    int32_t result = 0;
    TraceFailuresOf(kModule, "IntersectPolWithCutLine", [&] {
        CutState& s = State();
        const ModellingHost& host = RequireModellingHost();
        QOR_camera_set_current(host.FocusedSceneCamera(), host.FocusedWindowHandle());
        const Point2D l1{static_cast<double>(s.startX), static_cast<double>(s.startY)};
        const Point2D l2{static_cast<double>(s.endX), static_cast<double>(s.endY)};
        const std::vector<int32_t> points = PointsOf(polygon);
        const size_t n = points.size();
        s.records.clear();
        // Record indexes of the crossings; a vertex met at the end of one edge and the start of
        // the next is one crossing.
        std::vector<size_t> crossings;
        const auto cross = [&](size_t record) {
            if (std::find(crossings.begin(), crossings.end(), record) == crossings.end())
                crossings.push_back(record);
        };
        bool nextPointCrossed = false;
        for (size_t i = 0; i < n; ++i) {
            const int32_t a = points[i];
            const int32_t b = points[(i + 1) % n];
            s.records.push_back(ReadRecord(a));
            const size_t aRecord = s.records.size() - 1;
            if (nextPointCrossed)
                cross(aRecord);
            nextPointCrossed = false;
            const CutRecord recordB = ReadRecord(b);
            ScreenPoint s1{}, s2{};
            const int32_t projected = EngineProjection::EdgeTo2D(s.records[aRecord].xyz, recordB.xyz, s1, s2);
            // An edge the engine could not bring onto the view has no pixels to cross.
            if (projected == -1 || projected == 1)
                continue;
            Point2D at{};
            if (SegmentIntersect(s1, s2, l1, l2, at))
                continue;
            const double dx = static_cast<double>(s2[0]) - s1[0];
            const double dy = static_cast<double>(s2[1]) - s1[1];
            const double f = std::hypot(at[0] - s1[0], at[1] - s1[1]) / std::hypot(dx, dy);
            if (f == 0) {
                cross(aRecord);
            } else if (f == 1) {
                // The crossing is B itself: its record is next, or the first for the last edge.
                if (i + 1 == n)
                    cross(0);
                else
                    nextPointCrossed = true;
            } else {
                s.records.push_back(Between(s.records[aRecord], recordB, f));
                cross(s.records.size() - 1);
            }
        }
        std::sort(crossings.begin(), crossings.end());
        if (!crossings.empty()) {
            s.crossing1 = crossings.front();
            s.crossing2 = crossings.back();
        }
        result = static_cast<int32_t>(std::min<size_t>(crossings.size(), 2));
    });
    return result;
}

void SplitPolAlongCutLine(int32_t polygon) {
    TraceFailuresOf(kModule, "SplitPolAlongCutLine", [&] {
        CutState& s = State();
        const size_t last = s.records.size() - 1;
        std::vector<std::pair<size_t, size_t>> first{{0, s.crossing1}};
        first.emplace_back(s.crossing2, last);
        MakePiece(s, polygon, first);
        MakePiece(s, polygon, {{s.crossing1, s.crossing2}});
    });
}
