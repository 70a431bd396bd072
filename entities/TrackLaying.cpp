/*
 * Lets the user lay a custom track click by click. CreateNewTrack runs the dialog and, if custom
 * mode is on afterwards, prepares the viewports; each accepted left click then appends a point to
 * one shared list, and a right click turns the list into a track. DrawCustomTrk paints the
 * unfinished line from that list, and ResetCustomTrk empties it and ends the mode.
 */
#include "entities/TrackLaying.h"

#include "app/AppWideValues.h"
#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "engine/Qor.h"
#include "entities/TrackCreation.h"
#include "entities/TrackHost.h"
#include "entities/TrackOverlays.h"
#include "entities/formCreateTrack.h"
#include "scene/DeviceContext.h"
#include "scene/OverlayDC.h"
#include "scene/SceneHub.h"

#include <cmath>

namespace {

const QString kForm = QStringLiteral("Form1");
// The messages of a custom track's end: too few points, and the question of a closed track.
constexpr int32_t kStrTooFewPoints = 719, kStrCyclic = 720;
constexpr int16_t kLeft = 1;
constexpr int16_t kRight = 2;

std::vector<Vector3D> gCustomTrkPts;

} // namespace

void CreateNewTrack() {
    TraceFailuresOf(kForm, "CreateNewTrack", [] {
        {
            // The inner block destroys the dialog before laying starts; the user's choice outlives
            // it in the static CustomMode.
            formCreateTrack form(RequireTrackHost().MainWindow());
            form.exec();
        }
        if (formCreateTrack::CustomMode)
            StartCustomTrk();
    });
}

void StartCustomTrk() {
    formCreateTrack::CustomMode = true;
    TrackHost& host = RequireTrackHost();
    host.SetViewportCursor(QStringLiteral("Cross hair"));
    host.SelectToolMode(0);
}

void ResetCustomTrk() {
    TraceFailuresOf(kForm, "ResetCustomTrk", [] {
        gCustomTrkPts.clear();
        formCreateTrack::CustomMode = false;
        // Asks with GetTrackHost rather than RequireTrackHost, so the reset also works while no
        // host is registered.
        if (TrackHost* host = GetTrackHost())
            host->SetViewportCursor(QStringLiteral("Select"));
    });
}

bool CustomMode() {
    return formCreateTrack::CustomMode;
}

const std::vector<Vector3D>& CustomTrkPoints() {
    return gCustomTrkPts;
}

// Does not repaint, so the dropped point stays on screen until the views are next redrawn.
bool TakeBackCustomTrkPt() {
    if (gCustomTrkPts.empty())
        return false;
    gCustomTrkPts.pop_back();
    return true;
}

void CreateCustomTrack(int16_t button, float x, float y) {
    TraceFailuresOf(kForm, "CreateCustomTrack", [&] {
        // Clicks count only in tool mode 0, the mode StartCustomTrk asks the host for.
        if (ToolMode != 0)
            return;
        TrackHost& host = RequireTrackHost();
        if (button == kRight) {
            // One point makes no line, so the attempt ends here: its points are discarded and
            // custom mode is left.
            if (gCustomTrkPts.size() < 2) {
                MsgBox(GetLocaleString(kStrTooFewPoints), vbInformation);
                ResetCustomTrk();
                GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
                return;
            }
            const int32_t cyclic =
                MsgBox(GetLocaleString(kStrCyclic), vbInformation | vbYesNo) == vbYes ? 1 : 0;
            std::vector<double> points;
            points.reserve(gCustomTrkPts.size() * 3);
            for (const Vector3D& p : gCustomTrkPts)
                points.insert(points.end(), p.begin(), p.end());
            // ResetCustomTrk runs once the track is selected but before the repaint, so the
            // unfinished line is gone when the views redraw. points is a separate copy and is not
            // affected by the clearing.
            AddCreatedTrack(cyclic, points, ResetCustomTrk);
        } else if (button == kLeft) {
            const auto px = static_cast<int32_t>(std::lround(x));
            const auto py = static_cast<int32_t>(std::lround(y));
            Vector3D p{};
            int32_t entity = 0;
            int32_t polygon = 0;
            // On -1 the click falls back to the focused viewport's grid; otherwise the point the
            // engine wrote into p is kept, without snapping. entity and polygon are filled by the
            // call but not used.
            if (QOR_engine_2D_point_to_3D(px, py, p.data(), &entity, &polygon) == -1)
                p = host.SnapOnFocusedGrid(px, py);
            gCustomTrkPts.push_back(p);
            GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
        }
    });
}

void DrawCustomTrk(int16_t) {
    TraceFailuresOf(kForm, "DrawCustomTrk", [] {
        DeviceContext* dc = OverlayDC;
        const std::vector<Vector3D>& points = CustomTrkPoints();
        if (!dc || !CustomMode() || points.empty())
            return;
        const QPen white = TrackOverlayPen(TrackPen::White);
        const QPen red = TrackOverlayPen(TrackPen::Red);
        const QPen kept = dc->SelectPen(white);
        ScreenPoint s = ProjectTrackPoint(points.front());
        // Each pass boxes the start of a segment and then draws to the next point, with s carrying
        // that point into the next pass. For A, B and C it draws box A, line AB, box B and line
        // BC; the last box follows the loop, which also covers a single point.
        for (std::size_t i = 1; i < points.size(); ++i) {
            dc->MoveToEx(s[0], s[1]);
            dc->SelectPen(red);
            DrawPointBox(*dc, s);
            dc->SelectPen(white);
            s = ProjectTrackPoint(points[i]);
            dc->LineTo(s[0], s[1]);
        }
        dc->SelectPen(red);
        DrawPointBox(*dc, s);
        // Gives the device context back the pen it had before drawing began.
        dc->SelectPen(kept);
    });
}
