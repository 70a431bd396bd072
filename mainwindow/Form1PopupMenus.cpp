// The commands of the pop-up menus that belong to the main window: those of the viewports, the
// scene trees and the textures panel. The gallery's pop-up is the gallery's own.
#include "app/ErrorHandling.h"
#include "engine/Qor.h"
#include "entities/CreateEntities.h"
#include "entities/EntityCommands.h"
#include "mainwindow/Form1.h"
#include "panels/WorkspacePanel.h"
#include "panels/trwCamTrackBK.h"
#include "scene/CameraGrp.h"
#include "scene/SelectionState.h"
#include "selection/SelectionDispatcher.h"
#include "viewport/ViewportServices.h"
#include "viewport/camera.h"

#include <QAction>
#include <QTabWidget>

void Form1::ConnectPopupMenus() {
    OnMenuCommand(MenuItem(QStringLiteral("mnuCamTrkBkMenuNew")), "mnuCamTrkBkMenuNew_Click",
                  [this] { mnuCamTrkBkMenuNew_Click(); });
    OnMenuCommand(MenuItem(QStringLiteral("mnuLightMenuNew")), "mnuLightMenuNew_Click",
                  [this] { mnuLightMenuNew_Click(); });
    connect(MenuItem(QStringLiteral("mnuCamTrkBkMenuSaveCurrent")), &QAction::triggered, this, [this] {
        ReportFailuresOf(kForm, "mnuCamTrkBkMenuSaveCurrent_Click",
                         [&] { mnuCamTrkBkMenuSaveCurrent_Click(); });
    });
}

void Form1::mnuCamTrkBkMenuNew_Click() {
    const QString key = trwCamTrackBK_SelectedKey();
    if (key == QLatin1String("CAMERA"))
        CreateNewCam();
    else if (key == QLatin1String("BACKGROUND"))
        CreateNewBackground();
    else if (key == QLatin1String("TRACK"))
        CreateNewTrack();
    ThingsToDoOnSelectedEntityChange();
}

void Form1::mnuLightMenuNew_Click() {
    int32_t omnidirectional = 0;
    CreateLight(omnidirectional);
}

void Form1::mnuCamTrkBkMenuSaveCurrent_Click() {
    // The camera of the tree's selected node; with no node selected (the menu opened over a
    // camera in a viewport), the selected camera. Any other node has no camera to take the view.
    const QString key = trwCamTrackBK_SelectedKey();
    bool isNumber = false;
    int32_t sceneCamera = key.startsWith(QStringLiteral("Camera")) ? key.mid(6).toInt(&isNumber) : 0;
    if (key.isEmpty() && SelectedEntityType == 2) {
        sceneCamera = SelectedEntity;
        isNumber = true;
    }
    if (!isNumber || sceneCamera == 0)
        return;
    if (PicBoxFocused < 0 || PicBoxFocused > 3 || !ViewportCameras[static_cast<size_t>(PicBoxFocused)])
        throw AppError(errSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    const int32_t view = ViewportCameras[static_cast<size_t>(PicBoxFocused)]->lngSceneCamera;
    Vector3D location{};
    QOR_camera_get_location1(view, location.data());
    QOR_camera_set_location1(sceneCamera, location.data());
    Vector3D direction{};
    QOR_camera_get_direction1(view, direction.data());
    QOR_camera_set_direction1(sceneCamera, direction.data());
    QOR_camera_set_zoom(sceneCamera, QOR_camera_get_zoom(view));
    QOR_camera_set_distance_from_eye(sceneCamera, QOR_camera_get_distance_from_eye(view));
    // The marker follows its camera.
    if (CameraMarkers) {
        CameraMarkers->SetDirection(sceneCamera, direction);
        CameraMarkers->SetLocation(sceneCamera, location);
    }
    SelectedEntityType = 2;
    SelectedEntity = sceneCamera;
    if (tabWorkspace_->currentIndex() == 2)
        SetCamWorkspaceFrame_Params();
    ::UpdateCameras();
}
