/*
 * Paints the point markers of the selected group and handles the overlay buttons. DrawPoints
 * writes to the shared OverlayDC and leaves its pen and brush as found. The toggles change shared
 * flags or an engine setting and then repaint through UpdateCameras, so the flags must be set
 * before that call. The handlers run inside TraceFailuresOf under the form's name.
 */
#include "viewport/PointMarkers.h"

#include "app/AppWideValues.h"
#include "app/ErrorHandling.h"
#include "engine/Qor.h"
#include "scene/DeviceContext.h"
#include "scene/Document.h"
#include "scene/EngineProjection.h"
#include "scene/EntityType.h"
#include "scene/OverlayDC.h"
#include "scene/OverlayPens.h"
#include "scene/SelectionState.h"
#include "scene/WorkspaceEditMode.h"
#include "viewport/ViewportAccess.h"
#include "viewport/ViewportHost.h"
#include "viewport/ViewportServices.h"
#include "viewport/picWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QToolBar>

namespace {

const QString kForm = QStringLiteral("Form1");
constexpr std::size_t kBluePen = 3;
constexpr int32_t kHalf = 2;

// Searches from the host through its window and tool bar to the action; a missing link gives null,
// so callers must check.
QAction* OverlayButton(const char* key) {
    ViewportHost* host = GetViewportHost();
    const QWidget* window = host ? host->MainWindow() : nullptr;
    const auto* bar = window ? window->findChild<QToolBar*>(QStringLiteral("Toolbar1_7")) : nullptr;
    return bar ? bar->findChild<QAction*>(QString::fromLatin1(key)) : nullptr;
}

} // namespace

void DrawPoints(int16_t index) {
    TraceFailuresOf(kForm, "DrawPoints", [index] {
        DeviceContext* dc = OverlayDC;
        if (!GetWorkspaceEditMode().PointMode() || Sel().SelectedEntityType() != EntityGroup || !dc)
            return;
        // The eye position below is read from the current camera, so this viewport's camera has to
        // be made current first.
        if (const picWindow* view = View(index))
            QOR_camera_set_current(SceneCameraOf(index), view->WindowHandle());
        Vector3D eye{};
        QOR_camera_get_location(QOR_camera_get_current(), &eye[0], &eye[1], &eye[2]);
        const QPen keptPen =
            dc->SelectPen(OverlayPens.size() > kBluePen ? OverlayPens[kBluePen] : QPen(Qt::blue, 1));
        // Without a brush the squares stay hollow and the picture shows through.
        const QBrush keptBrush = dc->SelectBrush(Qt::NoBrush);
        const int32_t g = Sel().SelectedEntity();
        for (int32_t p = QOR_group_get_first_polygon(g); p != 0; p = QOR_group_get_next_polygon(g, p)) {
            double plane[4] = {};
            QOR_polygon_get_plane(p, plane);
            // The result 2 means the polygon faces away from the eye, so its points are skipped.
            if (QOR_math_get_plane_point_relations(plane, eye.data(), 0.0) == 2)
                continue;
            for (int32_t q = QOR_polygon_get_first_point(p); q != 0; q = QOR_point_get_next_point(q)) {
                Vector3D at{};
                QOR_point_get_xyz(q, at.data());
                ScreenPoint s{};
                // A marker needs the result 0. A point at pixel x 100 gets a square from 98 to
                // 102.
                if (EngineProjection::PointTo2D(at, s) == 0)
                    dc->Rectangle(s[0] - kHalf, s[1] - kHalf, s[0] + kHalf, s[1] + kHalf);
            }
        }
        dc->SelectBrush(keptBrush);
        dc->SelectPen(keptPen);
    });
}

void ToggleWireframe() {
    TraceFailuresOf(kForm, "ToggleWireframe", [] {
        ShowBoundingBox = !ShowBoundingBox;
        if (!WorldIsLoaded())
            return;
        QAction* button = OverlayButton("Wireframe");
        if (ShowBoundingBox) {
            if (button)
                button->setChecked(false);
            ShowWireframe = false;
        } else {
            if (button)
                button->setChecked(true);
            // Pending events are handled before the wireframe flag goes on, so their handlers
            // still see the old value.
            QCoreApplication::processEvents();
            ShowWireframe = true;
        }
        UpdateCameras();
    });
}

// A missing tool bar or button counts as not pressed.
bool Card3DButtonPressed() {
    const QAction* button = OverlayButton("3D Card Toggle");
    return button && button->isChecked();
}

void Toggle3DCard() {
    TraceFailuresOf(kForm, "Toggle3DCard", [] {
        if (!WorldIsLoaded())
            return;
        // Pending events run first, so the button is read in the state they leave it.
        QCoreApplication::processEvents();
        QOR_engine_use_3D_accelerator_card(Card3DButtonPressed() ? 1 : 0);
        UpdateCameras();
    });
}
