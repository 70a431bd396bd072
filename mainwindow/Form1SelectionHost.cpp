// The main window's side of the selection's host interface: the scene trees, the entity panels,
// the plug-ins, the Group menu and the focused viewport's camera, which the selection commands
// may not reach themselves.
#include "mainwindow/Form1.h"
#include "panels/SceneTrees.h"
#include "panels/WorkspacePanel.h"
#include "plugins/mdlPlugins.h"
#include "viewport/ViewportServices.h"
#include "viewport/camera.h"

void Form1::UpdateCamerasSingle(int32_t index) {
    ::UpdateCamerasSingle(index);
}

void Form1::HighlightTreeNode(SceneTree tree, const QString& key) {
    SceneTree_HighlightNode(tree, key);
}

void Form1::DeHighlightTreeNode(SceneTree tree, const QString& key) {
    SceneTree_DeHighlightNode(tree, key);
}

void Form1::ResetLightPanel() {
    ::ResetLightPanel();
}

void Form1::LeaveEntityPanel(int32_t previousKind, int32_t newKind) {
    ::LeaveEntityPanel(previousKind, newKind);
}

bool Form1::EnterEntityPanel(int32_t kind, int32_t handle) {
    return ::EnterEntityPanel(kind, handle);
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

void Form1::InformPluginsOfSelectedEntityChange() {
    ::InformPluginsOfSelectedEntityChange();
}
