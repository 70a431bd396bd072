// The main window's own listeners on the scene hub: the Edit menu's Undo and Redo items, the
// caption, the status bar, the Group menu, the plug-ins and the workspace's edit mode follow what
// the commands and the undo stack report.
#include "app/LocaleResources.h"
#include "app/Preferences.h"
#include "mainwindow/Form1.h"
#include "mainwindow/WorldSave.h"
#include "panels/WorkspacePanel.h"
#include "plugins/mdlPlugins.h"
#include "scene/EntityType.h"
#include "scene/SceneHub.h"
#include "selection/SelectionDispatcher.h"
#include "textures/frmTextureMapping.h"
#include "undo/UndoHost.h"
#include "viewport/ViewportServices.h"

#include <QAction>

void Form1::ListenToSceneHub() {
    SceneHub& hub = GetSceneHub();
    hubListeners_.push_back(hub.UndoAvailable.Connect(
        [this](bool available) { MenuItem(QStringLiteral("mnuUndo"))->setEnabled(available); }));
    hubListeners_.push_back(hub.RedoAvailable.Connect(
        [this](bool available) { MenuItem(QStringLiteral("mnuRedo"))->setEnabled(available); }));
    hubListeners_.push_back(hub.WorldModifiedChanged.Connect([this] { UpdateCaption(); }));
    hubListeners_.push_back(hub.ViewsNeedRedraw.Connect([](int32_t index) {
        if (index == kAllViews)
            ::UpdateCameras();
        else
            ::UpdateCamerasSingle(index);
    }));
    // New preferences may change what the viewports draw.
    hubListeners_.push_back(PreferencesApplied().Connect([] { ::UpdateCameras(); }));
    // The Group menu offers what fits the selection the dispatcher followed, in the window the
    // selection reports to.
    hubListeners_.push_back(hub.SelectionFollowed.Connect([this] {
        if (GetSelectionHost() == this)
            mnuGroup_ShowOnlyRelavant();
    }));
    // The status bar's polygon counts are read again from the engine after whatever may change
    // them: a selection followed, groups or polygons coming into the world, leaving it or moving
    // (which takes their polygons from one group to another), and polygons taken out of their
    // groups or put in other than through the document's operations. Each notice is one of an
    // edit's few, and a count costs the engine a look-up per selected group.
    hubListeners_.push_back(hub.SelectionFollowed.Connect([this] { UpdateStatusBar(); }));
    const auto countsChanged = [this](int32_t kind, std::span<const int32_t>) {
        if (kind == EntityGroup || kind == EntityPolygon)
            UpdateStatusBar();
    };
    for (Notifier<int32_t, std::span<const int32_t>>* notice :
         {&hub.EntitiesAdded, &hub.EntitiesRemoved, &hub.EntitiesMoved})
        hubListeners_.push_back(notice->Connect(countsChanged));
    hubListeners_.push_back(hub.PolygonCountsChanged.Connect([this] { UpdateStatusBar(); }));
    // The plug-ins hear of another selected entity.
    hubListeners_.push_back(hub.SelectedEntityChanged.Connect([] { InformPluginsOfSelectedEntityChange(); }));
    // The workspace's edit mode follows a selection an undo or redo gave back, in the window the
    // records report to; a group's modes only while the edit-mode box offers them.
    hubListeners_.push_back(hub.EditModeRestored.Connect([this](bool group) {
        if (GetUndoHost() != this)
            return;
        if (!group)
            cmbObj_SetText(gStr[3]);
        else if (cmbObj_ListCount() >= 2)
            cmbObj_SetText(frmTextureMapping::Instance().Loaded ? gStr[5] : gStr[4]);
    }));
}

void Form1::UpdateCaption() {
    SetCaption(*this);
}
