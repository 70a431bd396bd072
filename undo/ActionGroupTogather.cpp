#include "undo/ActionGroupTogather.h"

#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/MultipleSelection.h"
#include "scene/RootGroup.h"
#include "scene/SelectionState.h"
#include "undo/GroupListRecord.h"
#include "undo/HierarchyHost.h"

void ActionGroupTogather::SetChildGrpsToCurrGrpSelection() {
    children_ = CurrentSelectionGroups();
}

void ActionGroupTogather::SetNewFatherName(const QString& name) {
    name_ = name;
}

void ActionGroupTogather::SetNewFatherGrp(int32_t group) {
    group_ = group;
}

void ActionGroupTogather::Undo() {
    SelectedEntityType = EntityGroup;
    SelectedEntity = group_;
    RequireHierarchyHost().SelectedGrpUngroup();
    undone_ = true;
}

void ActionGroupTogather::Redo() {
    HierarchyHost& host = RequireHierarchyHost();
    host.UnDeleteGroup(group_, RootGroup);
    SelectGroups(children_);
    host.GroupSelectedUnderGrp(group_, GetEntityName(group_));
    undone_ = false;
}

void ActionGroupTogather::Release() {
    if (undone_ && group_ != 0)
        RequireHierarchyHost().DeleteGroupPermanently(group_);
}
