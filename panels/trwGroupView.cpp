#include "panels/trwGroupView.h"

#include "app/AsyncKeyState.h"
#include "app/ErrorHandling.h"
#include "engine/Qor.h"
#include "entities/DeleteCommand.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/GroupNames.h"
#include "scene/HiddenEntities.h"
#include "scene/SceneTreeNodes.h"
#include "scene/SelectionState.h"
#include "selection/SelectionDispatcher.h"
#include "undo/ActionRenameEntity.h"
#include "undo/SelectionUndo.h"
#include "viewport/ViewportAccess.h"
#include "viewport/ViewportServices.h"

namespace {

const QString kForm = QStringLiteral("Form1");
const QString kGroupPrefix = QStringLiteral("Group");
const QString kPolPrefix = QStringLiteral("Pol");
trwGroupView* gInstance = nullptr;

} // namespace

trwGroupView::trwGroupView(QWidget* parent) : KeyedTree(QStringLiteral("trwGroupView"), parent) {
    MirrorSceneTree(NodeTree::Groups);
    if (!gInstance)
        gInstance = this;
}

trwGroupView::~trwGroupView() {
    if (gInstance == this)
        gInstance = nullptr;
}

trwGroupView* trwGroupView::Instance() {
    return gInstance;
}

void trwGroupView::AfterLabelEdit(QTreeWidgetItem* node, bool& cancel, QString& newString) {
    if (newString.isEmpty()) {
        cancel = true;
        return;
    }
    cancel = false;
    const QString key = KeyOf(node);
    if (key.startsWith(kGroupPrefix)) {
        newString = GetNewGrpNameFrmGivenStr(TrimBlanks(newString));
        RenameNodeEntity(node, EntityGroup, newString);
    } else if (key.startsWith(kPolPrefix)) {
        newString = TrimBlanks(newString);
        RenameNodeEntity(node, EntityPolygon, newString);
    }
}

void trwGroupView::NodeClick(QTreeWidgetItem* node) {
    if (!WorldIsLoaded())
        return;
    const QString key = KeyOf(node);
    // A polygon's node selects nothing.
    if (!key.startsWith(kGroupPrefix))
        return;
    // The node's key names the group; its text may be a name that other groups bear too.
    const int32_t group = TreeNodeHandle(key);
    // The group selected already is set again, the previous selection becoming it too, and
    // nothing else happens.
    if (Sel().SelectedEntityType() == EntityGroup && Sel().SelectedEntity() == group) {
        Sel().SelectQuietly(EntityGroup, group);
        return;
    }
    Sel().Select(EntityGroup, group);
    UpdateCameras();
    if (!IsSelectionUnchanged())
        PushSelectionChange();
}

void trwGroupView::MouseUp(int16_t button, const QPoint& globalPos) {
    if (button != 2 || !WorldIsLoaded() || !KeyOf(SelectedNode()).startsWith(kGroupPrefix))
        return;
    PopUpMenu("mnuGroupMenu", globalPos);
    // A group the menu hid is no longer selected. The test is made only on a selected group:
    // another kind has no node in this tree.
    if (Sel().SelectedEntityType() == EntityGroup && IsGrpHidden(Sel().SelectedEntity())) {
        Sel().SelectQuietlyKeepingPrevious(EntityNone, Sel().SelectedEntity());
    }
}

void trwGroupView::KeyDown(int32_t keyCode) {
    if (keyCode != vkDelete || !WorldIsLoaded() || Sel().SelectedEntityType() != EntityGroup)
        return;
    if (KeyOf(SelectedNode()) == TreeNodeKey(EntityGroup, Sel().SelectedEntity()))
        mnuGroupMenuDelete_Click();
}

void trwGroupView::KeyUp(int32_t keyCode) {
    if (keyCode == vkF2)
        StartLabelEdit();
}

void trwGroupView_Reset() {
    if (SceneTreeNodes* nodes = GetSceneTreeNodes())
        nodes->ResetGroups();
}

void trwGroupView_Populate() {
    if (SceneTreeNodes* nodes = GetSceneTreeNodes())
        nodes->PopulateGroups();
}
