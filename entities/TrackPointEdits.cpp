/*
 * Finds the place on the selected track under the mouse, inserts a point there and deletes the
 * selected points. The hover leaves its result in the document's TrackPointInsert and the click's
 * insertion reads it later, so an insertion does nothing unless a hover has hit an edge before it.
 * Both edits renumber points, and the undo entries and the selection name points by index; this is
 * why the undo stack is emptied before the points change and the selection afterwards.
 */
#include "entities/TrackPointEdits.h"

#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "engine/Qor.h"
#include "entities/TrackHost.h"
#include "entities/TrackOverlays.h"
#include "scene/Document.h"
#include "scene/EngineProjection.h"
#include "scene/EntityType.h"
#include "scene/SceneHub.h"
#include "scene/SelectionState.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "undo/WorldChanged.h"

#include <algorithm>
#include <cmath>

TrackPointInsert& TrackInsert() {
    return Doc().Part<TrackPointInsert>();
}

namespace {

const QString kForm = QStringLiteral("Form1");
// How near, in pixels, the mouse must come to an edge.
constexpr double kTolerance = 2;

// "This action cannot be undone. All previous undo's will be cleared!..." answered Yes.
bool ConfirmNotUndoable() {
    return MsgBox(gStr[42], vbInformation | vbYesNoCancel) == vbYes;
}

// The place on edge A-B under pixel m, or nothing when the edge is not hit.
bool HitEdge(const Vector3D& A, const Vector3D& B, const ScreenPoint& m, Vector3D& place) {
    ScreenPoint a{};
    ScreenPoint b{};
    // Codes 1 and -1 rule the edge out; with any other code the two projected ends are used.
    const int32_t code = EngineProjection::EdgeTo2D(A, B, a, b);
    if (code == 1 || code == -1)
        return false;
    const double worldLength = Distance(A, B);
    const double dab = GetScreenDistance(a, b);
    // Coincident ends give no direction to place a point along.
    if (worldLength == 0 || dab == 0)
        return false;
    ScreenPoint f{};
    // The distance to f only bounds how far the mouse is to the side of the edge; the sum of
    // distances below bounds it near the ends.
    NearestPointOnLine2D(m, a, b, f);
    if (GetScreenDistance(f, m) > kTolerance)
        return false;
    // The sum of the distances to both ends grows as the mouse passes an end. For an edge of 100
    // pixels the limit is about 102.02: one pixel beyond an end, on the line, sums to 102 and
    // hits, two pixels sum to 104 and miss.
    if (GetScreenDistance(m, a) + GetScreenDistance(m, b) >
        kTolerance + std::sqrt(kTolerance * kTolerance + dab * dab))
        return false;
    Vector3D dir{};
    VectorFromTo(A, B, dir);
    Normalize(dir, dir);
    // Turns pixels along the edge into world units by the ratio of the two lengths: 25 pixels from
    // a, on an edge 10 units long and 100 pixels wide, gives t = 2.5. The test for zero lengths
    // above keeps this division valid.
    const double t = GetScreenDistance(f, a) * worldLength / dab;
    PointAlongDirection(place, A, dir, false, t, 0);
    return true;
}

} // namespace

void tlbrBtnInsert_ButtonClick(bool pressed) {
    ReportFailuresOf(kForm, "tlbrBtnInsert_ButtonClick", [&] {
        if (pressed)
            RequireTrackHost().SelectToolMode(0);
    });
}

void MonitorInsertTrackPoint(int16_t, float x, float y) {
    TraceFailuresOf(kForm, "MonitorInsertTrackPoint", [&] {
        if (Sel().SelectedEntityType() != EntityTrack)
            return;
        // Screen points are whole pixels, so the mouse is rounded to the nearest one: 10.6 becomes
        // 11.
        const ScreenPoint m{static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y))};
        const int32_t track = Sel().SelectedEntity();
        const int32_t n = QOR_track_get_number_of_points(track);
        const bool cyclic = n > 0 && QOR_track_is_cyclic(track) == 1;
        for (int32_t i = 0; i < n; ++i) {
            // The last i stands for the closing edge. Four points give the edges 0-1, 1-2 and 2-3,
            // and 3-0 only on a cyclic track.
            if (i + 1 >= n && !cyclic)
                break;
            const Vector3D A = TrackPointAt(track, i);
            const Vector3D B = TrackPointAt(track, i + 1 < n ? i + 1 : 0);
            Vector3D place{};
            if (HitEdge(A, B, m, place)) {
                // The place, the edge and the flag are set together, and the first hit ends the
                // search even if a later edge lies nearer.
                TrackInsert().InsertTrkPtLoc = place;
                TrackInsert().InsertAfterTrkPt = i;
                TrackInsert().InsertTrkPtValid = true;
                RequireTrackHost().SetViewportCursor(QStringLiteral("Cross hair"));
                return;
            }
        }
        RequireTrackHost().SetViewportCursor(QStringLiteral("Pointer"));
        // Clearing the flag is enough to make a click here insert nothing; the old place and edge
        // stay but are not read.
        TrackInsert().InsertTrkPtValid = false;
    });
}

void InsertTrackPt() {
    TraceFailuresOf(kForm, "InsertTrackPt", [] {
        if (!TrackInsert().InsertTrkPtValid || Sel().SelectedEntityType() != EntityTrack)
            return;
        const int32_t track = Sel().SelectedEntity();
        const int32_t n = QOR_track_get_number_of_points(track);
        const int32_t e = TrackInsert().InsertAfterTrkPt;
        // The track may have changed since the hover, so the remembered edge is checked against
        // the present count.
        if (e < 0 || e >= n)
            return;
        // Entries still to be redone name points by index too, so they go as well.
        if (UndoRedoStack() && UndoRedoStack()->HoldsEntries()) {
            if (!ConfirmNotUndoable())
                return;
            UndoRedoStack()->Reset();
        }
        // The track grows before its old points are read back below, which relies on points 0 to n
        // - 1 keeping their places and values.
        QOR_track_set_number_of_points(track, n + 1);
        std::vector<double> buffer;
        buffer.reserve(static_cast<std::size_t>(n + 1) * 3);
        // With n = 3 and e = 1 the buffer becomes p0, p1, new, p2. A hit on the closing edge has e
        // = n - 1, so the new point comes last.
        for (int32_t k = 0; k < n; ++k) {
            const Vector3D p = TrackPointAt(track, k);
            buffer.insert(buffer.end(), p.begin(), p.end());
            if (k == e)
                buffer.insert(buffer.end(), TrackInsert().InsertTrkPtLoc.begin(),
                              TrackInsert().InsertTrkPtLoc.end());
        }
        QOR_track_set_points_buffer(track, buffer.data(), n + 1);
        // The points after the new one have moved up an index, so the old selection would name
        // their neighbours.
        Sel().SetSelectedTrackPoints({});
        MarkWorldChanged();
    });
}

void cmdTrkPtDelete_Click() {
    ReportFailuresOf(kForm, "cmdTrkPtDelete_Click", [] {
        if (Sel().NumOfSelTrackPts() == 0)
            return;
        // Unlike the insertion, this asks even when the undo stack is empty.
        if (!ConfirmNotUndoable())
            return;
        if (UndoRedoStack())
            UndoRedoStack()->Reset();
        // The highest index goes first, because a deletion only moves the points after it. Of
        // points 2 and 5, 5 goes and 2 is still 2; the other way round, the old 5 would already be
        // at 4.
        const std::vector<int32_t> indexes = GetTrkPtSelIndxesInDescendingOrder();
        // Marked before the first point goes, so a failure part-way still leaves the world
        // marked as changed.
        MarkWorldChanged();
        for (int32_t k = 1; k <= Sel().NumOfSelTrackPts(); ++k)
            DeleteTrackPt(Sel().SelectedEntity(), indexes[static_cast<std::size_t>(k)]);
        Sel().SetSelectedTrackPoints({});
        GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
    });
}

std::vector<int32_t> GetTrkPtSelIndxesInDescendingOrder() {
    // The array must hold at least count + 1 entries, as entry 0 is skipped. With a count of 3,
    // {0, 2, 7, 4} gives {0, 7, 4, 2}; the sort leaves entry 0 out too.
    const auto count = static_cast<std::size_t>(Sel().NumOfSelTrackPts());
    std::vector<int32_t> indexes(count + 1, 0);
    std::copy_n(Sel().SelTrackPtsArray().begin() + 1, count, indexes.begin() + 1);
    std::sort(indexes.begin() + 1, indexes.end(), std::greater<>());
    return indexes;
}

void DeleteTrackPt(int32_t track, int32_t index) {
    TraceFailuresOf(kForm, "DeleteTrackPt", [&] {
        const int32_t n = QOR_track_get_number_of_points(track);
        if (index < 0 || index >= n)
            return;
        // Going upwards, each point is read before it is overwritten. Deleting point 1 of 4 copies
        // 2 to 1 and 3 to 2, then cuts the count to 3; for the last point nothing is copied and
        // only the count shrinks.
        for (int32_t k = index; k < n - 1; ++k) {
            const Vector3D p = TrackPointAt(track, k + 1);
            QOR_track_set_point(track, k, p.data());
        }
        QOR_track_set_number_of_points(track, n - 1);
    });
}
