/*
 * Paints the selected points and polygons over a viewport picture through the shared OverlayDC and
 * OverlayLine. Both functions give up when there is no device context or the edit mode does not
 * call for them. They then borrow the context with a red pen, walk the selection arrays and put
 * the former pen back, so later drawing keeps its own.
 */
#include "selection/SelectionOverlays.h"

#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "engine/Qor.h"
#include "scene/DeviceContext.h"
#include "scene/Document.h"
#include "scene/EngineProjection.h"
#include "scene/OverlayDC.h"
#include "scene/OverlayPens.h"
#include "scene/SelectionArrays.h"
#include "scene/WorkspaceEditMode.h"
#include "scene/myLine.h"

namespace {

const QString kForm = QStringLiteral("Form1");
constexpr std::size_t kRedPen = 1;
constexpr int32_t kEditGroupTab = 1;
constexpr int32_t kTexturesTab = 3;
// Half the side of a point's square.
constexpr int32_t kHalf = 2;

// Falls back to a red pen one pixel wide while the pen table holds fewer than two entries.
QPen Red() {
    return OverlayPens.size() > kRedPen ? OverlayPens[kRedPen] : QPen(Qt::red, 1);
}

Vector3D Position(int32_t point) {
    Vector3D p{};
    QOR_point_get_xyz(point, p.data());
    return p;
}

} // namespace

void DrawSelectedPts(int16_t) {
    TraceFailuresOf(kForm, "DrawSelectedPts", [] {
        DeviceContext* dc = OverlayDC;
        if (!dc || !GetWorkspaceEditMode().PointMode())
            return;
        const QPen keptPen = dc->SelectPen(Red());
        // Without a brush the squares stay hollow and the picture shows through them.
        const QBrush keptBrush = dc->SelectBrush(Qt::NoBrush);
        // The selection arrays count from 1; entry 0 is not read.
        for (int32_t i = 1; i <= Sel().NumOfSelPts(); ++i) {
            // Only a projection result of 0 gives a usable pixel. A point at (100, 50) then gets
            // the corners (98, 48) and (102, 52).
            ScreenPoint s{};
            if (EngineProjection::PointTo2D(Position(Sel().SelPtsArray()[static_cast<std::size_t>(i)]), s) ==
                0)
                dc->Rectangle(s[0] - kHalf, s[1] - kHalf, s[0] + kHalf, s[1] + kHalf);
        }
        dc->SelectBrush(keptBrush);
        dc->SelectPen(keptPen);
    });
}

void DrawSelectedPols(int16_t) {
    TraceFailuresOf(kForm, "DrawSelectedPols", [] {
        DeviceContext* dc = OverlayDC;
        const WorkspaceEditMode mode = GetWorkspaceEditMode();
        const bool shown = mode.WorkspaceTab == kTexturesTab || mode.cmbObj == gStr[5] ||
                           (mode.WorkspaceTab == kEditGroupTab && mode.PolygonMode());
        if (!dc || !shown || !OverlayLine)
            return;
        const QPen kept = dc->SelectPen(Red());
        OverlayLine->SetDC(dc);
        for (int32_t i = 1; i <= Sel().NumOfSelPols(); ++i) {
            const int32_t p = Sel().SelPolsArray()[static_cast<std::size_t>(i)];
            const int32_t first = QOR_polygon_get_first_point(p);
            // A polygon without points has no outline to start.
            if (first == 0)
                continue;
            const Vector3D start = Position(first);
            Vector3D previous = start;
            // Follows the point chain until handle 0. For points A, B, C it draws A-B and B-C, and
            // the line after the loop closes the outline with C-A.
            for (int32_t q = QOR_point_get_next_point(first); q != 0; q = QOR_point_get_next_point(q)) {
                const Vector3D here = Position(q);
                OverlayLine->Draw(previous, here);
                previous = here;
            }
            OverlayLine->Draw(previous, start);
        }
        dc->SelectPen(kept);
    });
}
