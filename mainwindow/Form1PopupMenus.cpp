// The commands of the pop-up menus that belong to the main window: those of the viewports, the
// scene trees and the textures panel. The gallery's pop-up is the gallery's own.
#include "app/ErrorHandling.h"
#include "engine/Qor.h"
#include "entities/CreateEntities.h"
#include "entities/DeleteCommand.h"
#include "entities/EntityCommands.h"
#include "entities/HideCommands.h"
#include "entities/TrackLaying.h"
#include "mainwindow/Form1.h"
#include "panels/WorkspacePanel.h"
#include "panels/formGrpProperties.h"
#include "panels/trwCamTrackBK.h"
#include "panels/trwGroupView.h"
#include "panels/trwLight.h"
#include "scene/CameraGrp.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/HiddenEntities.h"
#include "scene/SceneHub.h"
#include "scene/SceneTreeNodes.h"
#include "scene/SelectionState.h"
#include "textures/TexturesPanel.h"
#include "undo/WorldChanged.h"
#include "viewport/ViewportServices.h"
#include "viewport/camera.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

namespace {

// The key a light or camera menu decides by: its tree's selected node, or, with none selected (a
// menu opened from a viewport), the node of the selection when it is of the tree's kind.
QString MenuKey(const KeyedTree* tree, int32_t kind) {
    QString key = tree ? tree->SelectedKey() : QString();
    if (key.isEmpty() && Sel().SelectedEntityType() == kind)
        key = TreeNodeKey(kind, Sel().SelectedEntity());
    return key;
}

// The entity of that kind a key names; 0 for a folder or another kind.
int32_t EntityOfKey(const QString& key, int32_t kind) {
    return TreeNodeKind(key) == kind ? TreeNodeHandle(key) : 0;
}

int32_t LightMenuLight() {
    return EntityOfKey(MenuKey(trwLight::Instance(), EntityLight), EntityLight);
}

int32_t CamMenuCamera() {
    return EntityOfKey(MenuKey(trwCamTrackBK::Instance(), EntityCamera), EntityCamera);
}

// The group menu's group: the selected group; while something else is selected (the menu opened
// over the group tree), the group of that tree's selected node; 0 when there is none.
int32_t GroupMenuGroup() {
    if (Sel().SelectedEntityType() == EntityGroup)
        return Sel().SelectedEntity();
    const trwGroupView* tree = trwGroupView::Instance();
    return tree ? EntityOfKey(tree->SelectedKey(), EntityGroup) : 0;
}

void ShowItem(const Form1& form, const char* item, bool visible) {
    form.MenuItem(QString::fromLatin1(item))->setVisible(visible);
}

// Runs command on entity and repaints every viewport; nothing without an entity.
void OnEntity(int32_t entity, void (*command)(int32_t)) {
    if (entity == 0)
        return;
    command(entity);
    ::UpdateCameras();
}

void RunAndRepaint(void (*command)()) {
    command();
    ::UpdateCameras();
}

} // namespace

void Form1::ConnectPopupMenus() {
    const auto on = [this](const char* item, const char* handler, std::function<void()> command) {
        OnMenuCommand(MenuItem(QString::fromLatin1(item)), handler, std::move(command));
    };
    // Each menu shows only the items that apply as it opens, over a tree or a viewport.
    const auto prepare = [this](const char* menu, const char* procedure, void (Form1::*hideObsolete)()) {
        connect(Menu(QString::fromLatin1(menu)), &QMenu::aboutToShow, this, [this, procedure, hideObsolete] {
            ReportFailuresOf(kForm, procedure, [&] { (this->*hideObsolete)(); });
        });
    };
    prepare("mnuGroupMenu", "mnuGroupMenu_HideObsoleteItems", &Form1::mnuGroupMenu_HideObsoleteItems);
    prepare("mnuLightMenu", "mnuLightMenu_HideObsoleteItems", &Form1::mnuLightMenu_HideObsoleteItems);
    prepare("mnuCamTrkBkMenu", "mnuCamTrkBkMenu_HideObsoleteItems",
            &Form1::mnuCamTrkBkMenu_HideObsoleteItems);

    // Remove From Group and Ungroup are wired with the Group menu.
    on("mnuGroupMenuRemoveLight", "mnuGroupMenuRemoveLight_Click", [] { mnuGroupMenuRemoveLight_Click(); });
    on("mnuGroupMenuRemoveLightMaps", "mnuGroupMenuRemoveLightMaps_Click",
       [] { mnuGroupMenuRemoveLightMaps_Click(); });
    on("mnuGroupMenuDelete", "mnuGroupMenuDelete_Click", [] { mnuGroupMenuDelete_Click(); });
    on("mnuGroupMenuHide", "mnuGroupMenuHide_Click", [] { OnEntity(GroupMenuGroup(), HideGroup); });
    on("mnuGroupMenuUnhide", "mnuGroupMenuUnhide_Click", [] { OnEntity(GroupMenuGroup(), UnhideGroup); });
    on("mnuGroupMenuProperties", "mnuGroupMenuProperties_Click",
       [this] { formGrpProperties::ShowModal(this); });

    on("mnuLightMenuNew", "mnuLightMenuNew_Click", [this] { mnuLightMenuNew_Click(); });
    on("mnuLightMenuDelete", "mnuLightMenuDelete_Click", [] { mnuLightMenuDelete_Click(); });
    on("mnuLightMenuHide", "mnuLightMenuHide_Click", [] { OnEntity(LightMenuLight(), HideLight); });
    on("mnuLightMenuUnhide", "mnuLightMenuUnhide_Click", [] { OnEntity(LightMenuLight(), UnhideLight); });
    on("mnuLightMenuHideAll", "mnuLightMenuHideAll_Click", [] { RunAndRepaint(HideAllLights); });
    on("mnuLightMenuShowAll", "mnuLightMenuShowAll_Click", [] { RunAndRepaint(ShowAllLights); });

    on("mnuCamTrkBkMenuNew", "mnuCamTrkBkMenuNew_Click", [this] { mnuCamTrkBkMenuNew_Click(); });
    on("mnuCamTrkBkMenuDelete", "mnuCamTrkBkMenuDelete_Click", [] { mnuCamTrkBkMenuDelete_Click(); });
    on("mnuCamTrkBkMenuSaveCurrent", "mnuCamTrkBkMenuSaveCurrent_Click",
       [this] { mnuCamTrkBkMenuSaveCurrent_Click(); });
    on("mnuCamTrkBkMenuHide", "mnuCamTrkBkMenuHide_Click", [] { OnEntity(CamMenuCamera(), HideCamera); });
    on("mnuCamTrkBkMenuUnhide", "mnuCamTrkBkMenuUnhide_Click",
       [] { OnEntity(CamMenuCamera(), UnhideCamera); });
    on("mnuCamTrkBkMenuHideAll", "mnuCamTrkBkMenuHideAll_Click", [] { RunAndRepaint(HideAllCameras); });
    on("mnuCamTrkBkMenuShowAll", "mnuCamTrkBkMenuShowAll_Click", [] { RunAndRepaint(ShowAllCameras); });

    ConnectTextureMenu();
}

void Form1::ConnectTextureMenu() {
    TexturesPanel* panel = TexturesPanel::Instance();
    if (!panel)
        return;
    // The menu offers what applies to the tree's selected node; with none selected it stays shut.
    panel->OnMenuRequested = [this, panel](const QPoint& at) {
        if (!panel->trwTextures->currentItem())
            return;
        const TexturesPanel::MenuStates states = panel->MenuStatesOfSelection();
        MenuItem(QStringLiteral("mnuTextureNew"))->setEnabled(states.New);
        MenuItem(QStringLiteral("mnuTextureEdit"))->setEnabled(states.Edit);
        MenuItem(QStringLiteral("mnuTextureUpdate"))->setEnabled(states.Update);
        MenuItem(QStringLiteral("mnuTextureDelete"))->setEnabled(states.Delete);
        Menu(QStringLiteral("mnuTexture"))->exec(at);
    };
    OnMenuCommand(MenuItem(QStringLiteral("mnuTextureNew")), "mnuTextureNew_Click",
                  [panel] { panel->mnuTextureNew_Click(); });
    OnMenuCommand(MenuItem(QStringLiteral("mnuTextureEdit")), "mnuTextureEdit_Click",
                  [panel] { panel->mnuTextureEdit_Click(); });
    OnMenuCommand(MenuItem(QStringLiteral("mnuTextureDelete")), "mnuTextureDelete_Click",
                  [panel] { panel->mnuTextureDelete_Click(); });
    OnMenuCommand(MenuItem(QStringLiteral("mnuTextureUpdate")), "mnuTextureUpdate_Click",
                  [panel] { panel->mnuTextureUpdate_Click(); });
}

void Form1::mnuGroupMenu_HideObsoleteItems() {
    const int32_t group = GroupMenuGroup();
    if (group == 0)
        return;
    const auto show = [this](const char* item, bool visible) { ShowItem(*this, item, visible); };
    const bool hidden = IsGrpHidden(group);
    show("mnuGroupMenuUnhide", hidden);
    show("mnuGroupMenuHide", !hidden);
    show("mnuGroupMenuUngroup", QOR_group_get_first_included_group(group) != 0);
    show("mnuGroupMenuRemoveFrmGrp", QOR_group_get_father_group(group) != Doc().RootGroup);
}

void Form1::mnuLightMenu_HideObsoleteItems() {
    const auto show = [this](const char* item, bool visible) { ShowItem(*this, item, visible); };
    const QString key = MenuKey(trwLight::Instance(), EntityLight);
    const bool folder = key == QLatin1String("LIGHT");
    show("mnuLightMenuNew", folder);
    show("mnuLightMenuDelete", !folder);
    show("mnuLightMenuHideAll", folder);
    show("mnuLightMenuShowAll", folder);
    const int32_t light = EntityOfKey(key, EntityLight);
    const bool hidden = light != 0 && IsLightHidden(light);
    show("mnuLightMenuHide", light != 0 && !hidden);
    show("mnuLightMenuUnhide", hidden);
}

void Form1::mnuCamTrkBkMenu_HideObsoleteItems() {
    const auto show = [this](const char* item, bool visible) { ShowItem(*this, item, visible); };
    const QString key = MenuKey(trwCamTrackBK::Instance(), EntityCamera);
    const bool cameraFolder = key == QLatin1String("CAMERA");
    const bool folder = cameraFolder || key == QLatin1String("TRACK") || key == QLatin1String("BACKGROUND");
    show("mnuCamTrkBkMenuNew", folder);
    show("mnuCamTrkBkMenuDelete", !folder);
    show("mnuCamTrkBkMenuHideAll", cameraFolder);
    show("mnuCamTrkBkMenuShowAll", cameraFolder);
    // Track and background nodes keep only Delete.
    const int32_t camera = EntityOfKey(key, EntityCamera);
    const bool hidden = camera != 0 && IsCamHidden(camera);
    show("mnuCamTrkBkMenuHide", camera != 0 && !hidden);
    show("mnuCamTrkBkMenuUnhide", hidden);
    show("mnuCamTrkBkMenuSaveCurrent", camera != 0);
}

void Form1::mnuCamTrkBkMenuNew_Click() {
    const QString key = trwCamTrackBK_SelectedKey();
    if (key == QLatin1String("CAMERA"))
        CreateNewCam();
    else if (key == QLatin1String("BACKGROUND"))
        CreateNewBackground();
    else if (key == QLatin1String("TRACK"))
        CreateNewTrack();
}

void Form1::mnuLightMenuNew_Click() {
    int32_t omnidirectional = 0;
    CreateLight(omnidirectional);
}

void Form1::mnuCamTrkBkMenuSaveCurrent_Click() {
    // Any node but a camera's has no camera to take the view.
    const int32_t sceneCamera = CamMenuCamera();
    if (sceneCamera == 0)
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
    if (Doc().CameraMarkers) {
        Doc().CameraMarkers->SetDirection(sceneCamera, direction);
        Doc().CameraMarkers->SetLocation(sceneCamera, location);
    }
    // The camera becomes the selection for the camera tab's parameters alone: nothing follows it
    // and the previous selection stays.
    Sel().SelectQuietlyKeepingPrevious(EntityCamera, sceneCamera);
    // No undo entry, but the camera saved with the world has moved: closing asks to save it.
    MarkWorldChanged();
    // As after any move of a camera: the camera panel shows its new values while its tab is up,
    // and the viewports looking through it take its new view.
    GetSceneHub().CameraChanged.Emit(sceneCamera);
    ::UpdateCameras();
}
