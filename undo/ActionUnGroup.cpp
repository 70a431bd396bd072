#include "undo/ActionUnGroup.h"

#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/SelectionState.h"
#include "undo/GroupListRecord.h"
#include "undo/HierarchyHost.h"

void ActionUnGroup::SetChildGrpsToCurrGrpSelection() {
    children_ = CurrentSelectionGroups();
}

void ActionUnGroup::SetOldFatherName(const QString& name) {
    name_ = name;
    selKind_ = SelectedEntityType;
    selHandle_ = SelectedEntity;
}

void ActionUnGroup::SetOldFatherGrp(int32_t group, int32_t father) {
    group_ = group;
    father_ = father;
}

void ActionUnGroup::Undo() {
    HierarchyHost& host = RequireHierarchyHost();
    host.UnDeleteGroup(group_, father_);
    SelectGroups(children_);
    host.GroupSelectedUnderGrp(group_, GetEntityName(group_));
    undone_ = true;
}

void ActionUnGroup::Redo() {
    SelectedEntityType = EntityGroup;
    SelectedEntity = group_;
    RequireHierarchyHost().SelectedGrpUngroup();
    undone_ = false;
}

void ActionUnGroup::Release() {
    if (!undone_ && group_ != 0)
        RequireHierarchyHost().DeleteGroupPermanently(group_);
}
