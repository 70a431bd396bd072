/*
 * Switches the four viewports between standard views, each orbit radius scaling with the
 * document's world size. A reset applies a fixed layout to all four, while a right click on a
 * caption opens the view menu and applies the entry to that viewport alone. The menu result passes
 * through ViewChoice. Camera objects only store orbit, offset, roll and look-at point until their
 * Update pushes these to the engine, so both paths set the values first, then update, then repaint
 * or move the focus frame.
 */
#include "viewport/ViewportViews.h"

#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "engine/Qor.h"
#include "scene/Document.h"
#include "selection/formSelectionWindow.h"
#include "viewport/Grid.h"
#include "viewport/StandardViews.h"
#include "viewport/ViewportArea.h"
#include "viewport/ViewportHost.h"
#include "viewport/ViewportServices.h"
#include "viewport/camera.h"
#include "viewport/picWindow.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

int32_t ViewChoice = 9;

namespace {

constexpr int32_t kChoiceCamera = 7;
constexpr int32_t kChoiceMaxMin = 8;
constexpr int32_t kChoiceNothing = 9;

// Null while there is no viewport area, so callers test the label before they write to it.
QLabel* Caption(int index) {
    ViewportArea* area = CurrentViewportArea();
    return area ? area->lblPicView(index) : nullptr;
}

void FocusViewport(int index) {
    PicBoxFocused = index;
    SetWindowFocus();
    if (ViewportArea* area = CurrentViewportArea())
        area->View(index)->setFocus(Qt::MouseFocusReason);
}

// The view menu's entries, in choice order.
const char* const kMenuEntries[] = {"mnuWinViewTop",        "mnuWinViewsBottom", "mnuWinViewLeft",
                                    "mnuWinViewRight",      "mnuWinViewFront",   "mnuWinViewBack",
                                    "mnuWinViewPerspective"};

} // namespace

// Sets zoom and eye distance in the engine at once, but the orbit is only stored: the view does
// not turn until the caller runs the camera's Update, as lblPicView_MouseUp does after clearing
// offset and roll. An index or choice outside its table throws from at().
void ApplyStandardView(int32_t index, int32_t choice) {
    const StandardView& view = StandardViews().at(static_cast<size_t>(choice));
    camera& cam = *ViewportCameras.at(static_cast<size_t>(index));
    cam.Initialize(view.radiusFactor * Doc().WorldSize, view.azimuth, view.elevation);
    QOR_camera_set_zoom(cam.lngSceneCamera, view.zoom);
    QOR_camera_set_distance_from_eye(cam.lngSceneCamera, view.eyeDistanceFactor * Doc().WorldSize);
    if (QLabel* label = Caption(index))
        label->setText(view.Caption());
}

namespace {

// The standard view of each viewport, by index.
constexpr std::pair<int, int32_t> kStandardLayout[] = {
    {0, kViewTop}, {3, kViewRight}, {2, kViewPerspective}, {1, kViewFront}};

} // namespace

void ShowStandardViewCaptions() {
    for (const auto& [index, choice] : kStandardLayout)
        if (QLabel* label = Caption(index)) {
            label->setText(StandardViews()[static_cast<size_t>(choice)].Caption());
            // A reset view no longer looks through a scene camera, so the refresh of camera
            // views must not take it for one.
            label->setToolTip(QString());
        }
}

// Works in three passes: store every orbit, give all four cameras the same flat projection and
// centre, then override the perspective one. An error is raised again for the caller, and cameras
// already handled keep their new state.
void ResetCameras() {
    try {
        const double w = Doc().WorldSize;
        for (const auto& [index, choice] : kStandardLayout) {
            const StandardView& view = StandardViews()[static_cast<size_t>(choice)];
            ViewportCameras.at(static_cast<size_t>(index))
                ->Initialize(view.radiusFactor * w, view.azimuth, view.elevation);
        }
        ShowStandardViewCaptions();
        // Zoom 1 with the eye distance at the full world size gives the near-parallel picture.
        // Offset, roll and look-at point must be cleared before Update, which builds the eye
        // position from them.
        for (int i = 0; i < 4; ++i) {
            camera& cam = *ViewportCameras.at(static_cast<size_t>(i));
            QOR_camera_set_distance_from_eye(cam.lngSceneCamera, w);
            QOR_camera_set_save_flag(cam.lngSceneCamera, 0);
            QOR_camera_set_zoom(cam.lngSceneCamera, 1);
            cam.SetLookAtOffset(0, 0);
            cam.RollAngle = 0;
            cam.PointAtLoc(Vector3D{0, 0, 0});
            cam.Update();
            if (Grid* grid = ViewportGrids.at(static_cast<size_t>(i)).get())
                grid->Initialize(i);
        }
        // Viewport 2 is the perspective one in kStandardLayout. Its zoom of 45 and shorter eye
        // distance replace the values the loop gave it; for a world size of 1000 the distance
        // drops from 1000 to 10.
        camera& perspective = *ViewportCameras[2];
        QOR_camera_set_zoom(perspective.lngSceneCamera, 45);
        QOR_camera_set_distance_from_eye(perspective.lngSceneCamera, w / 100);
        perspective.Update();
        PicBoxFocused = 2;
        SetWindowFocus();
    } catch (...) {
        ReRaiseError(QStringLiteral("Form1"), QStringLiteral("ResetCameras"));
    }
}

void mnuWinViewCam_Click() {
    formSelectionWindow::SetSelectionType(0, -1, 0, -1, 0, 0);
    ViewportArea* area = CurrentViewportArea();
    formSelectionWindow::ShowModal(area ? area->window() : nullptr);
}

void lblPicView_MouseUp(int16_t index, int16_t button, const QPoint& globalPos) {
    try {
        const ViewportHost* host = GetViewportHost();
        if (!host || !host->WorldLoaded())
            return;
        ViewportArea* area = CurrentViewportArea();
        if (!area)
            return;
        if (button != 2) {
            FocusViewport(index);
            return;
        }
        QMenu* menu = area->window()->findChild<QMenu*>(QStringLiteral("mnuWinView"));
        if (!menu)
            return;
        QAction* camEntry = menu->findChild<QAction*>(QStringLiteral("mnuWinViewCam"));
        // findChild sees only actions owned by the menu; one that was added to it but belongs to
        // another object is found through the menu's action list.
        if (!camEntry)
            for (QAction* a : menu->actions())
                if (a->objectName() == QLatin1String("mnuWinViewCam"))
                    camEntry = a;
        const bool cameras = host->SceneCameraCount() > 0;
        if (camEntry)
            camEntry->setVisible(cameras);
        // Stored before the menu opens, because mnuWinViewCam_Click takes no viewport index.
        if (cameras)
            formSelectionWindow::MenuIndex = index;

        // Cleared first, so a dismissed menu leaves 9 and the range check below returns instead of
        // repeating the previous choice.
        ViewChoice = kChoiceNothing;
        QAction* chosen = menu->exec(globalPos);
        if (chosen) {
            const QString name = chosen->objectName();
            for (int32_t k = 0; k < 7; ++k)
                if (name == QLatin1String(kMenuEntries[k]))
                    ViewChoice = k;
            if (name == QLatin1String("mnuWinWiewMaxMin"))
                ViewChoice = kChoiceMaxMin;
            else if (name == QLatin1String("mnuWinViewCam"))
                mnuWinViewCam_Click();
        }

        const int32_t choice = ViewChoice;
        if (choice < 0 || choice > kChoiceMaxMin)
            return;
        camera& cam = *ViewportCameras.at(static_cast<size_t>(index));
        if (choice <= 6) {
            ApplyStandardView(index, choice);
        } else if (choice == kChoiceCamera) {
            area->lblPicView(index)->setText(gStr[17]);
        } else {
            // ToggleWindowMinMax works on the focused viewport, so the clicked one has to take the
            // focus first.
            FocusViewport(index);
            ToggleWindowMinMax();
        }
        cam.RollAngle = 0;
        // Finishes what ApplyStandardView began: the view is centred on the origin and only now
        // reaches the engine camera. The empty tooltip marks the viewport as not looking through a
        // scene camera.
        if (choice <= 6) {
            cam.SetLookAtOffset(0, 0);
            cam.PointAtLoc(Vector3D{0, 0, 0});
            cam.Update();
            area->lblPicView(index)->setToolTip(QString());
        }
        FocusViewport(index);
        UpdateCamerasSingle(index);
    } catch (...) {
        TraceAndReportError(QStringLiteral("Form1"), QStringLiteral("lblPicView_MouseUp"));
    }
}
