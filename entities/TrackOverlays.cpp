/*
 * Paints the selected track, and the selected points on top of it, onto OverlayDC, reading the
 * points from the engine again on every paint. Both painters fetch a point by index, project it to
 * pixels and box it with an overlay pen, and both put back the pen they found when they are done.
 * The point and projection helpers also serve the insert hover and the rectangle selection, so
 * picking works on the same pixels as drawing.
 */
#include "entities/TrackOverlays.h"

#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "engine/Qor.h"
#include "scene/DeviceContext.h"
#include "scene/Document.h"
#include "scene/EngineProjection.h"
#include "scene/EntityType.h"
#include "scene/OverlayDC.h"
#include "scene/OverlayPens.h"
#include "scene/SelectionState.h"
#include "scene/WorkspaceEditMode.h"

namespace {

const QString kForm = QStringLiteral("Form1");
constexpr int32_t kCamTrackBkgTab = 2;
// Half the side of a point's box.
constexpr int32_t kHalf = 2;

} // namespace

// The enum value is itself the index into OverlayPens, so the two must keep the same order. A list
// too short gives a plain pen of the same colour: with three pens, White and Red come from the
// list and Blue (3) is made here.
QPen TrackOverlayPen(TrackPen pen) {
    const auto index = static_cast<std::size_t>(pen);
    if (OverlayPens.size() > index)
        return OverlayPens[index];
    return QPen(pen == TrackPen::White ? Qt::white : pen == TrackPen::Red ? Qt::red : Qt::blue, 1);
}

ScreenPoint ProjectTrackPoint(const Vector3D& p, int32_t* code) {
    ScreenPoint s{};
    const int32_t c = EngineProjection::PointTo2D(p, s);
    if (code)
        *code = c;
    return s;
}

void DrawPointBox(DeviceContext& dc, const ScreenPoint& s) {
    // A point at (100, 50) gives the corners (98, 48) and (102, 52).
    dc.Rectangle(s[0] - kHalf, s[1] - kHalf, s[0] + kHalf, s[1] + kHalf);
}

Vector3D TrackPointAt(int32_t track, int32_t index) {
    Vector3D p{};
    QOR_track_get_point(track, index, p.data());
    return p;
}

void DrawTrack(int16_t) {
    TraceFailuresOf(kForm, "DrawTrack", [] {
        DeviceContext* dc = OverlayDC;
        if (!dc || Sel().SelectedEntityType() != EntityTrack)
            return;
        const int32_t track = Sel().SelectedEntity();
        const QPen white = TrackOverlayPen(TrackPen::White);
        const QPen kept = dc->SelectPen(white);
        const int32_t n = QOR_track_get_number_of_points(track);
        ScreenPoint first{};
        for (int32_t k = 0; k < n; ++k) {
            const ScreenPoint s = ProjectTrackPoint(TrackPointAt(track, k));
            if (k == 0)
                first = s;
            dc->SelectPen(TrackOverlayPen(TrackPen::Blue));
            DrawPointBox(*dc, s);
            // The box left the blue pen selected, so white has to return before a segment is
            // drawn.
            dc->SelectPen(white);
            // With four points, k = 0 to 2 draw the segment to the next point and k = 3 only the
            // closing one, if cyclic. The test n > 1 keeps a single point from being joined to
            // itself.
            if (k < n - 1) {
                const ScreenPoint next = ProjectTrackPoint(TrackPointAt(track, k + 1));
                dc->MoveToEx(s[0], s[1]);
                dc->LineTo(next[0], next[1]);
            } else if (n > 1 && QOR_track_is_cyclic(track) == 1) {
                dc->MoveToEx(s[0], s[1]);
                dc->LineTo(first[0], first[1]);
            }
        }
        dc->SelectPen(kept);
    });
}

void DrawSelectedTrackPts(int16_t) {
    TraceFailuresOf(kForm, "DrawSelectedTrackPts", [] {
        DeviceContext* dc = OverlayDC;
        const WorkspaceEditMode mode = GetWorkspaceEditMode();
        if (!dc || mode.WorkspaceTab != kCamTrackBkgTab || Sel().SelectedEntityType() != EntityTrack ||
            mode.cmbTrackPoint != gStr[6])
            return;
        const int32_t track = Sel().SelectedEntity();
        const int32_t n = QOR_track_get_number_of_points(track);
        const QPen kept = dc->SelectPen(TrackOverlayPen(TrackPen::Red));
        // Entries count from 1. The second bound keeps a count larger than the array from reading
        // past its end.
        for (int32_t k = 1;
             k <= Sel().NumOfSelTrackPts() && static_cast<std::size_t>(k) < Sel().SelTrackPtsArray().size();
             ++k) {
            const int32_t index = Sel().SelTrackPtsArray()[static_cast<std::size_t>(k)];
            // An index that no longer names a point of the track is passed over and the rest are
            // still drawn.
            if (index < 0 || index >= n)
                continue;
            int32_t code = 0;
            const ScreenPoint s = ProjectTrackPoint(TrackPointAt(track, index), &code);
            if (code == 0)
                DrawPointBox(*dc, s);
        }
        dc->SelectPen(kept);
    });
}
