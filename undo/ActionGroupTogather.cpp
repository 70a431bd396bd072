/*
 * Dissolves and rebuilds a grouping around one group handle, with the list of children taken when
 * the record was filled.
 */
#include "undo/ActionGroupTogather.h"

#include "scene/Document.h"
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
    left_ = DissolveGroup(group_);
    undone_ = true;
}

void ActionGroupTogather::Redo() {
    RegroupUnder(group_, Doc().RootGroup, children_);
    undone_ = false;
}

void ActionGroupTogather::Release() {
    // After a Redo left_ may still be true from the earlier Undo, so undone_ has to be tested too.
    if (undone_ && left_ && group_ != 0)
        RequireHierarchyHost().DeleteGroupPermanently(group_);
}
