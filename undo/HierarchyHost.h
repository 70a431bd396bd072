#pragma once

#include <cstdint>

// What the group hierarchy records need of the entity commands above them: deleting a group for
// good. The main window implements it, so the records never include those layers.
class HierarchyHost {
public:
    virtual ~HierarchyHost() = default;

    virtual void DeleteGroupPermanently(int32_t group) = 0;
};

// The host the hierarchy records report to; null while no main window is loaded.
void SetHierarchyHost(HierarchyHost* host);
HierarchyHost* GetHierarchyHost();
// The host; an internal error when there is none.
HierarchyHost& RequireHierarchyHost();
