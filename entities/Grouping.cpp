#include "entities/Grouping.h"

#include "app/InputBox.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "engine/Qor.h"
#include "entities/EntityDelete.h"
#include "entities/EntityHost.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/GroupNames.h"
#include "scene/MultipleSelection.h"
#include "scene/SceneHub.h"
#include "scene/SceneTreeNodes.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionMarks.h"
#include "scene/SelectionState.h"
#include "undo/ActionChangeFatherGrp.h"
#include "undo/ActionGroupTogather.h"
#include "undo/ActionRenameEntity.h"
#include "undo/ActionUnGroup.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "undo/GroupListRecord.h"
#include "undo/WorldChanged.h"

#include <unordered_set>
#include <vector>

namespace {

std::vector<int32_t> SelectedGroups() {
    std::vector<int32_t> groups;
    for (int32_t k = 1; k <= Sel().SelObjects().NumOfGrps(); ++k)
        groups.push_back(Sel().SelObjects().GetGrp(k));
    return groups;
}

// The sub groups whose nodes lie below the group's node in the group tree, in the tree's order.
// A group without a name has no node: it is not among them, and the nodes of its own sub groups
// lie at the top level, not below the group's.
std::vector<int32_t> SubGroupsShownBelow(int32_t group) {
    const SceneTreeNodes& nodes = Doc().TreeNodes();
    const QString key = TreeNodeKey(EntityGroup, group);
    std::vector<int32_t> shown;
    if (!nodes.HasNode(key))
        return shown;
    for (const QString& child : nodes.ChildKeys(key))
        if (TreeNodeKind(child) == EntityGroup)
            shown.push_back(TreeNodeHandle(child));
    return shown;
}

} // namespace

void DropNestedSelectedGroups() {
    const std::vector<int32_t> groups = SelectedGroups();
    const std::unordered_set<int32_t> members(groups.begin(), groups.end());
    MultipleSelection set;
    CopyMultipleSelection(set, Sel().SelObjects());
    bool dropped = false;
    for (const int32_t g : groups) {
        // A father chain ends at 0; the bound guards against a loop in the engine's data.
        int32_t father = QOR_group_get_father_group(g);
        for (size_t steps = 0; father != 0 && steps <= members.size() + 4096; ++steps) {
            if (members.count(father) != 0) {
                set.RemoveGrp(g);
                dropped = true;
                break;
            }
            father = QOR_group_get_father_group(father);
        }
    }
    if (dropped)
        Sel().SetMembersQuietly(set);
}

int32_t GroupSelectedUnderNewGrp(QString& name) {
    if (name.isEmpty())
        return 0;
    name = GetNewGrpNameFrmGivenStr(name);
    const int32_t group = QOR_group_create(name.toLocal8Bit().constData());
    QOR_group_set_rotate_reference_point(group, Sel().SelObjsAvgCenter().data());
    const int32_t made[] = {group};
    Doc().AddGroups(made, Doc().RootGroup);
    GroupSelectedUnderGrp(group);
    return group;
}

void GroupSelectedUnderGrp(int32_t group) {
    // A member below another member moves with it.
    DropNestedSelectedGroups();
    GroupUnder(group, SelectedGroups());
}

bool SelectedGrpUngroup() {
    return DissolveGroup(Sel().SelectedEntity());
}

void UnGroupAll(int32_t group) {
    // What the tree shows below the group is dissolved on down; a sub group without a name moves
    // to the father with everything below it, as it is.
    const std::vector<int32_t> subGroups = SubGroupsShownBelow(group);
    if (DissolveGroup(group))
        DeleteGroupPermanently(group);
    // Depth first: a former sub group is flattened through before the next is looked at.
    for (const int32_t sub : subGroups)
        if (QOR_group_get_first_included_group(sub) != 0)
            UnGroupAll(sub);
}

void mnuGroup_Click() {
    DropNestedSelectedGroups();
    auto entry = NewUndoEntry(ActionCode::GroupGrps);
    entry->Record<ActionGroupTogather>()->SetChildGrpsToCurrGrpSelection();
    QString name = TrimBlanks(
        InputBox(RequireEntityHost().MainWindow(), gStr[41] + QLatin1Char(' '), QString(), QString()));
    if (name.isEmpty())
        return;
    const int32_t group = GroupSelectedUnderNewGrp(name);
    entry->Record<ActionGroupTogather>()->SetNewFatherName(GetEntityName(Sel().SelectedEntity()));
    entry->Record<ActionGroupTogather>()->SetNewFatherGrp(group);
    PushUndoEntry(entry);
}

void mnuGroupMenuUngroup_Click() {
    auto entry = NewUndoEntry(ActionCode::Ungroup);
    entry->Record<ActionUnGroup>()->SetOldFatherName(GetEntityName(Sel().SelectedEntity()));
    if (Sel().SelectedEntityType() != EntityGroup)
        return;
    entry->Record<ActionUnGroup>()->SetOldFatherGrp(Sel().SelectedEntity(),
                                                    QOR_group_get_father_group(Sel().SelectedEntity()));
    // The record took the sub groups before: a sub group without a name is no member of the
    // selection the ungroup leaves, yet Undo puts it back too.
    entry->Record<ActionUnGroup>()->SetOldFatherLeft(SelectedGrpUngroup());
    PushUndoEntry(entry);
}

void mnuUngroupAll_Click() {
    if (MsgBox(gStr[42], vbYesNoCancel | vbInformation) != vbYes)
        return;
    if (UndoRedoStack())
        UndoRedoStack()->Reset();
    UnGroupAll(Sel().SelectedEntity());
    // Nothing on the stack counts the change any more.
    MarkWorldChanged();
    // Through the document, so the last sub groups selected are no longer shown as selected; the
    // dissolved groups are no previous selection either.
    Sel().SelectForgettingPrevious(EntityNone, Sel().SelectedEntity());
    // The views drew the last sub groups as selected.
    GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
}

void mnuGroupMenuRemoveFrmGrp_Click() {
    if (Sel().SelectedEntityType() != EntityGroup)
        return;
    const int32_t group = Sel().SelectedEntity();
    const int32_t oldFather = QOR_group_get_father_group(group);
    std::vector<int32_t> oldOrder = ChildGroups(oldFather);
    const int32_t children[] = {group};
    Doc().ReparentGroups(children, Doc().RootGroup);
    Sel().SelectKeepingPrevious(EntityGroup, group);
    auto entry = NewUndoEntry(ActionCode::ChngFatherGrp);
    entry->Record<ActionChangeFatherGrp>()->SetParentGrps(oldFather, Doc().RootGroup, 1);
    entry->Record<ActionChangeFatherGrp>()->SetChildGrps(children, 1);
    entry->Record<ActionChangeFatherGrp>()->SetOldFatherOrder(std::move(oldOrder));
    PushUndoEntry(entry);
}
