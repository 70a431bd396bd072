/*
 * Remembers a dissolved group, its father and its children, so the group can be rebuilt or
 * dissolved again.
 */
#include "undo/ActionUnGroup.h"

#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/SelectionState.h"
#include "undo/GroupListRecord.h"
#include "undo/HierarchyHost.h"

void ActionUnGroup::SetChildGrpsToCurrGrpSelection() {
    children_ = CurrentSelectionGroups();
}

void ActionUnGroup::SetOldFatherName(const QString& name) {
    name_ = name;
    selKind_ = Sel().SelectedEntityType();
    selHandle_ = Sel().SelectedEntity();
}

// Call this while the group still has its children, since they are read from it here.
// SetChildGrpsToCurrGrpSelection writes the same list, so the later call wins.
void ActionUnGroup::SetOldFatherGrp(int32_t group, int32_t father) {
    group_ = group;
    father_ = father;
    children_ = ChildGroups(group);
}

void ActionUnGroup::Undo() {
    RegroupUnder(group_, father_, children_);
    undone_ = true;
}

void ActionUnGroup::Redo() {
    left_ = DissolveGroup(group_);
    undone_ = false;
}

void ActionUnGroup::Release() {
    if (!undone_ && left_ && group_ != 0)
        RequireHierarchyHost().DeleteGroupPermanently(group_);
}
