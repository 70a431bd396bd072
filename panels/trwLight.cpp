#include "panels/trwLight.h"

#include "app/AsyncKeyState.h"
#include "app/ErrLog.h"
#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "engine/Qor.h"
#include "panels/LightPanel.h"
#include "panels/WorkspacePanel.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/LightGrp.h"
#include "scene/SceneTreeNodes.h"
#include "scene/SelectionState.h"
#include "selection/SelectionDispatcher.h"
#include "undo/ActionRenameEntity.h"
#include "undo/SelectionUndo.h"
#include "viewport/ViewportAccess.h"
#include "viewport/ViewportServices.h"

#include <QScopedValueRollback>

namespace {

const QString kForm = QStringLiteral("Form1");
const QString kLightFolder = QStringLiteral("LIGHT");
const QString kFolderPicture = QStringLiteral("Folder");
// The failure of an engine library that lacks the light save-flag function.
const QString kNoLightSaveFlag =
    QStringLiteral("Can't find DLL entry point QOR_light_get_save_flag in kestrom");
trwLight* gInstance = nullptr;

} // namespace

trwLight::trwLight(QWidget* parent) : KeyedTree(QStringLiteral("trwLight"), parent) {
    if (!gInstance)
        gInstance = this;
}

trwLight::~trwLight() {
    if (gInstance == this)
        gInstance = nullptr;
}

trwLight* trwLight::Instance() {
    return gInstance;
}

void trwLight::Reset() {
    TraceFailuresOf(kForm, "trwLight_Reset", [&] {
        RemoveAllNodes();
        AddNode(QString(), kLightFolder, gStr[25], kFolderPicture);
    });
}

void trwLight::Populate() {
    try {
        if (Doc().LightMarkers)
            Doc().LightMarkers->RemoveAll();
        RemoveAllNodes();
        AddNode(QString(), kLightFolder, gStr[25], kFolderPicture);
        for (int32_t l = QOR_light_get_first_light(); l != 0; l = QOR_light_get_next_light(l)) {
            // Every light's marker is built omnidirectional, whatever the light's type.
            if (Doc().LightMarkers)
                Doc().LightMarkers->Add(l, 0);
            if (QOR_light_get_save_flag(l) != 1) {
                if (Doc().LightMarkers)
                    Doc().LightMarkers->HideUnhide(l, 1);
                continue;
            }
            AddNode(kLightFolder, TreeNodeKey(EntityLight, l), GetEntityName(l), QStringLiteral("Light"));
        }
    } catch (...) {
        if (CurrentError().Description() == kNoLightSaveFlag) {
            LogEventQuietly(QStringLiteral("Wrong version of KESTROM.dll found.\n"
                                           "Failed extracting information of light objects."),
                            ErrLog::vbLogEventTypeWarning);
            return;
        }
        ReRaiseError(kForm, QStringLiteral("trwLight_Populate"));
    }
}

void trwLight::RenameFolders() {
    if (QTreeWidgetItem* folder = FindNode(kLightFolder))
        folder->setText(0, gStr[25]);
}

void trwLight::AfterLabelEdit(QTreeWidgetItem* node, bool& cancel, QString& newString) {
    if (newString.isEmpty()) {
        cancel = true;
        return;
    }
    const QString key = KeyOf(node);
    // The folder keeps its key word, whatever the interface language calls it.
    if (key == kLightFolder) {
        node->setText(0, key);
        newString = key;
        return;
    }
    if (KeyOf(node->parent()) != kLightFolder)
        return;
    newString = TrimBlanks(newString);
    RenameNodeEntity(node, EntityLight, newString);
}

void trwLight::NodeClick(QTreeWidgetItem* node) {
    const QString key = KeyOf(node);
    if (key == kLightFolder) {
        frmLight_SetVisible(false);
        LightScrollBarVisibility(false);
        SetPrevSelEntityToCurrSelEntity();
        Doc().SelectedEntityType = EntityNone;
        ThingsToDoOnSelectedEntityChange();
        UpdateCameras();
        return;
    }
    if (KeyOf(node->parent()) != kLightFolder)
        return;
    // The node's key names the light; its text may be a name that other lights bear too.
    const int32_t light = TreeNodeHandle(key);
    if (Doc().SelectedEntityType == EntityLight && Doc().SelectedEntity == light)
        return;
    SetPrevSelEntityToCurrSelEntity();
    Doc().SelectedEntityType = EntityLight;
    Doc().SelectedEntity = light;
    ThingsToDoOnSelectedEntityChange();
    frmLight_Resize();
    SetLightScrollBar();
    {
        const QScopedValueRollback<bool> updating(LightFrameUpdating, true);
        frmLight_SetParameters(light);
    }
    frmLight_SetVisible(true);
    LightScrollBarVisibility(true);
    UpdateCameras();
    if (!IsSelectionUnchanged())
        PushSelectionChange();
}

void trwLight::Collapse(QTreeWidgetItem* node) {
    NodeClick(node);
    if (KeyOf(node) == kLightFolder)
        SetImage(node, kFolderPicture);
}

void trwLight::Expand(QTreeWidgetItem* node) {
    if (KeyOf(node) == kLightFolder)
        SetImage(node, QStringLiteral("FolderOpen"));
}

void trwLight::MouseUp(int16_t button, const QPoint& globalPos) {
    if (button != 2 || !WorldIsLoaded())
        return;
    PopUpMenu("mnuLightMenu", globalPos);
}

void trwLight::KeyDown(int32_t keyCode) {
    if (keyCode == vkF2)
        StartLabelEdit();
}

void trwLight_RenameFolders() {
    if (trwLight* tree = trwLight::Instance())
        tree->RenameFolders();
}

void trwLight_Reset() {
    if (trwLight* tree = trwLight::Instance())
        tree->Reset();
}

void trwLight_Populate() {
    if (trwLight* tree = trwLight::Instance())
        tree->Populate();
}
