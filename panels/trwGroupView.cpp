#include "panels/trwGroupView.h"

#include "app/AsyncKeyState.h"
#include "app/ErrorHandling.h"
#include "engine/Qor.h"
#include "entities/DeleteCommand.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/GroupNames.h"
#include "scene/HiddenEntities.h"
#include "scene/Document.h"
#include "scene/SceneTreeNodes.h"
#include "scene/SelectionState.h"
#include "selection/SelectionDispatcher.h"
#include "undo/ActionRenameEntity.h"
#include "undo/SelectionUndo.h"
#include "viewport/ViewportAccess.h"
#include "viewport/ViewportServices.h"

#include <QList>
#include <QScopeGuard>
#include <unordered_map>
#include <vector>

namespace {

const QString kForm = QStringLiteral("Form1");
const QString kGroupPrefix = QStringLiteral("Group");
const QString kPolPrefix = QStringLiteral("Pol");
trwGroupView* gInstance = nullptr;

} // namespace

trwGroupView::trwGroupView(QWidget* parent) : KeyedTree(QStringLiteral("trwGroupView"), parent) {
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

void trwGroupView::Reset() {
    TraceFailuresOf(kForm, "trwGroupView_Reset", [&] { RemoveAllNodes(); });
}

void trwGroupView::Populate() {
    TraceFailuresOf(kForm, "trwGroupView_Populate", [&] {
        setEnabled(false);
        const auto enable = qScopeGuard([this] { setEnabled(true); });
        RemoveAllNodes();
        if (Doc().RootGroup != 0)
            AddSubGroups(Doc().RootGroup, QString(), true);
    });
}

void trwGroupView::PopulateRecursive(int32_t father, const QString& fatherName) {
    TraceFailuresOf(kForm, "trwGroupView_PopulateRecursive",
                    [&] { AddSubGroups(father, fatherName, false); });
}

// The engine's group list is read once into lists of sub groups per father, in the engine's
// order, and the levels below father are walked with a stack of their own (hierarchies may be
// deep). New nodes hang below nodes that are not in the tree yet, which costs nothing; those that
// go below father's node or to the top level enter the tree together at the end, also when a
// failure ends the walk early.
void trwGroupView::AddSubGroups(int32_t father, const QString& fatherName, bool allTopLevel) {
    std::unordered_map<int32_t, std::vector<int32_t>> subGroups;
    for (int32_t g = QOR_group_get_first_group(); g != 0; g = QOR_group_get_next(g))
        subGroups[QOR_group_get_father_group(g)].push_back(g);
    const auto subGroupsOf = [&](int32_t group) -> const std::vector<int32_t>* {
        const auto it = subGroups.find(group);
        return it == subGroups.end() ? nullptr : &it->second;
    };

    struct Level {
        QTreeWidgetItem* node; // null for father's level
        bool named;
        const std::vector<int32_t>* groups;
        size_t next;
    };
    std::vector<Level> levels;
    levels.push_back({nullptr, !allTopLevel && !fatherName.isEmpty(), subGroupsOf(father), 0});
    QTreeWidgetItem* fatherNode = nullptr;
    QList<QTreeWidgetItem*> belowFather;
    QList<QTreeWidgetItem*> topLevel;
    const auto enterTree = [&] {
        if (fatherNode && !belowFather.isEmpty())
            fatherNode->addChildren(belowFather);
        if (!topLevel.isEmpty())
            addTopLevelItems(topLevel);
    };

    try {
        while (!levels.empty()) {
            Level& level = levels.back();
            if (!level.groups || level.next >= level.groups->size()) {
                levels.pop_back();
                continue;
            }
            const int32_t g = (*level.groups)[level.next++];
            const bool belowFatherNode = level.named && levels.size() == 1;
            if (belowFatherNode && !fatherNode)
                fatherNode = Node(kGroupPrefix + QString::number(father));
            const QString name = GetEntityName(g);
            QTreeWidgetItem* node = NewDetachedNode(kGroupPrefix + QString::number(g), name, kGroupPrefix);
            if (QOR_group_is_disable(g) == 1)
                SetImage(node, QStringLiteral("Group Invisible"));
            if (!level.named)
                topLevel.append(node);
            else if (belowFatherNode)
                belowFather.append(node);
            else
                level.node->addChild(node);
            levels.push_back({node, !name.isEmpty(), subGroupsOf(g), 0});
        }
    } catch (...) {
        enterTree();
        throw;
    }
    enterTree();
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
    SetPrevSelEntityToCurrSelEntity();
    Doc().SelectedEntity = group;
    Doc().SelectedEntityType = EntityGroup;
    if (Doc().PrevSelectedEntityType == EntityGroup && Doc().PrevSelectedEntity == group)
        return;
    ThingsToDoOnSelectedEntityChange();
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
    if (Doc().SelectedEntityType == EntityGroup && IsGrpHidden(Doc().SelectedEntity))
        Doc().SelectedEntityType = EntityNone;
}

void trwGroupView::KeyDown(int32_t keyCode) {
    if (keyCode != vkDelete || !WorldIsLoaded() || Doc().SelectedEntityType != EntityGroup)
        return;
    if (KeyOf(SelectedNode()) == TreeNodeKey(EntityGroup, Doc().SelectedEntity))
        mnuGroupMenuDelete_Click();
}

void trwGroupView::KeyUp(int32_t keyCode) {
    if (keyCode == vkF2)
        StartLabelEdit();
}

void trwGroupView_Reset() {
    if (trwGroupView* tree = trwGroupView::Instance())
        tree->Reset();
}

void trwGroupView_Populate() {
    if (trwGroupView* tree = trwGroupView::Instance())
        tree->Populate();
}

void trwGroupView_PopulateRecursive(int32_t father, const QString& fatherName) {
    if (trwGroupView* tree = trwGroupView::Instance())
        tree->PopulateRecursive(father, fatherName);
}
