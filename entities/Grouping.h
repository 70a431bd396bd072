#pragma once

#include <QString>
#include <cstdint>

// Grouping and ungrouping the world's groups, and the Group menu's commands that change the
// hierarchy. Groups are kept by handle throughout: names are not unique.

// Group: asks for a name (message-table entry 41) and groups the groups of the multiple
// selection under a new group of that name, undoably (action code 15). A blank answer or Cancel
// changes nothing.
void mnuGroup_Click();
// Ungroup: dissolves the selected group, undoably (action code 16); nothing unless one group is
// selected.
void mnuGroupMenuUngroup_Click();
// Ungroup All: after the warning of message-table entry 42 is answered Yes, clears the undo
// stack, dissolves the selected group and every group below it that holds groups, and marks the
// world changed. Cannot be undone.
void mnuUngroupAll_Click();
// Remove From Group (and Detach): the selected group becomes a top group, undoably (action code
// 14). The selection is unchanged and nothing is repainted.
void mnuGroupMenuRemoveFrmGrp_Click();

// A new group named after name (made unique, GetNewGrpNameFrmGivenStr) below the root group, its
// pivot the centre of the multiple selection, becomes the father of the groups of SelObjects
// (GroupSelectedUnderGrp). name receives the name the group got; returns the group, 0 (nothing
// done) for an empty name.
int32_t GroupSelectedUnderNewGrp(QString& name);
// Moves the groups of SelObjects below group (in the world already) through the world document,
// whose trees follow; a member below another member stays where it is. Empties the point and
// polygon selections, makes group the selection (kind 1), runs the dispatcher and repaints.
void GroupSelectedUnderGrp(int32_t group);
// Dissolves the selected group through the world document: every direct sub group goes to the
// group's father, in the engine's order, and those groups become the multiple selection. The
// emptied group is taken out of the world (the document's RemoveGroups), not deleted: the caller
// deletes it or an undo record keeps it. A group that holds polygons of its own stays in the
// world with them, without sub groups. Returns whether the group left the world. Runs the
// dispatcher, resets the Edit Group tab and repaints.
bool SelectedGrpUngroup();
// Ungroups group, deletes it for good unless it stayed for polygons of its own, and does the same
// for every former member that holds groups and had its node below the group's in the group tree,
// depth first; each ungroup selects its former members. A sub group without a name (no node)
// moves to the father as it is, with its own sub groups.
void UnGroupAll(int32_t group);
// Removes from SelObjects every group that lies below another of its groups.
void DropNestedSelectedGroups();
