#pragma once

#include <QString>
#include <cstdint>

// What the group hierarchy records need of the entity commands above them: grouping the groups
// of SelObjects under a group, ungrouping the selected group and deleting a group for good. The
// main window implements it, so the records never include those layers.
class HierarchyHost {
public:
    virtual ~HierarchyHost() = default;

    // Moves the groups of SelObjects below group, whose node (text name) is in the group tree
    // already, and makes group the selection.
    virtual void GroupSelectedUnderGrp(int32_t group, const QString& name) = 0;
    // Dissolves the selected group: its sub groups go to its father and become the multiple
    // selection; the emptied group is taken out of the world (fake delete), not deleted.
    virtual void SelectedGrpUngroup() = 0;
    virtual void DeleteGroupPermanently(int32_t group) = 0;
};

// The host the hierarchy records report to; null while no main window is loaded.
void SetHierarchyHost(HierarchyHost* host);
HierarchyHost* GetHierarchyHost();
// The host; an internal error when there is none.
HierarchyHost& RequireHierarchyHost();
