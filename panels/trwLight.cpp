/*
 * Turns what the user does in the light tree into changes of the selection, the light panel and a
 * light's name. Each handler tells the folder from a light by node keys: the folder has its own
 * key, and a light is a node whose parent has that key. NodeClick is the central path, and
 * Collapse runs through it too. The free functions at the end pass the fills on to the document's
 * nodes.
 */
#include "panels/trwLight.h"

#include "app/AsyncKeyState.h"
#include "app/ErrorHandling.h"
#include "engine/Qor.h"
#include "panels/LightPanel.h"
#include "panels/WorkspacePanel.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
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
trwLight* gInstance = nullptr;

} // namespace

trwLight::trwLight(QWidget* parent) : KeyedTree(QStringLiteral("trwLight"), parent) {
    MirrorSceneTree(NodeTree::Lights);
    // The first tree built stays the instance; a later one does not replace it, and the destructor
    // clears the pointer only for the tree it names.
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

void trwLight::AfterLabelEdit(QTreeWidgetItem* node, bool& cancel, QString& newString) {
    if (newString.isEmpty()) {
        cancel = true;
        return;
    }
    const QString key = KeyOf(node);
    // The folder keeps its key word, whatever the interface language calls it.
    if (key == kLightFolder) {
        // Both the node's text and the edit's result are set to the key, so neither keeps what was
        // typed.
        SetNodeText(node, key);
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
        Sel().Select(EntityNone, Sel().SelectedEntity());
        UpdateCameras();
        return;
    }
    if (KeyOf(node->parent()) != kLightFolder)
        return;
    // The node's key names the light; its text may be a name that other lights bear too.
    const int32_t light = TreeNodeHandle(key);
    // A light already selected ends here, so the panel is not filled again and no selection change
    // is pushed.
    if (Sel().SelectedEntityType() == EntityLight && Sel().SelectedEntity() == light)
        return;
    Sel().Select(EntityLight, light);
    frmLight_Resize();
    SetLightScrollBar();
    {
        // The flag is true only while the fields are filled; the end of the block restores its
        // former value, before the panel is shown.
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
    // Collapsing counts as a click: closing the folder also clears the selection and hides the
    // panel.
    NodeClick(node);
    if (KeyOf(node) == kLightFolder)
        SetNodeImage(node, kFolderPicture);
}

void trwLight::Expand(QTreeWidgetItem* node) {
    if (KeyOf(node) == kLightFolder)
        SetNodeImage(node, QStringLiteral("FolderOpen"));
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

void trwLight_Reset() {
    if (SceneTreeNodes* nodes = GetSceneTreeNodes())
        nodes->ResetLights();
}

void trwLight_Populate() {
    if (SceneTreeNodes* nodes = GetSceneTreeNodes())
        nodes->PopulateLights();
}
