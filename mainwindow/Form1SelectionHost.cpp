// The main window's side of the selection's host interface: the camera panel's state, the
// focused viewport's camera, the hidden marks and the status bar's progress bar, which the
// selection commands may not reach themselves.
#include "entities/EntityCommands.h"
#include "mainwindow/Form1.h"
#include "panels/WorkspacePanel.h"
#include "scene/EntityType.h"
#include "scene/HiddenEntities.h"
#include "viewport/ViewportArea.h"
#include "viewport/ViewportCameraHelpers.h"
#include "viewport/ViewportServices.h"
#include "viewport/ViewportViews.h"
#include "viewport/camera.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

bool Form1::CameraPanelShowing() const {
    return ::CameraPanelShowing();
}

void Form1::AimFocusedViewportAtGroup(int32_t group) {
    const int32_t f = PicBoxFocused;
    camera* cam = ViewportCameras.at(static_cast<size_t>(f)).get();
    if (!cam)
        return;
    cam->SetLookAtOffset(0, 0);
    cam->PointAtGrp(group);
    cam->Update();
    ::UpdateCamerasSingle(f);
}

namespace {

// The view menu's choice of a scene camera.
constexpr int32_t kViewChoiceCamera = 7;

} // namespace

bool Form1::IsHidden(int32_t kind, int32_t handle) const {
    switch (kind) {
    case EntityGroup:
        return IsGrpHidden(handle);
    case EntityCamera:
        return IsCamHidden(handle);
    case EntityLight:
        return IsLightHidden(handle);
    default:
        return false;
    }
}

void Form1::LookThroughCamera(int32_t index, int32_t camera, const QString& name) {
    if (ViewportArea* area = CurrentViewportArea())
        area->lblPicView(index)->setToolTip(name);
    CopyCameraToViewport(camera, static_cast<int16_t>(index));
    ViewChoice = kViewChoiceCamera;
}
