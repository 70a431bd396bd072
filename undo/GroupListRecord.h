#pragma once

#include <cstdint>
#include <vector>

// The groups of SelObjects in their order, as the grouping records keep them.
std::vector<int32_t> CurrentSelectionGroups();

// The two halves that grouping and ungrouping and their records replay, made of the world
// document's operations only, so a command and the record that takes it back tell the same.
// Dissolve: group is ungrouped: its direct sub groups go to its father in the engine's order and
// those with a name become the multiple selection (with group's handle); emptied, it leaves the
// world (not deleted), while a group holding polygons of its own stays in its place with them.
// Returns whether it left the world.
// GroupUnder: groups go below group (in the world already), which becomes the selection, the
// point and polygon selections emptied. Both select through the world document. Regroup: group
// comes back under father (the root group for 0), unless it stayed in the world, and the groups
// are put below it again.
bool DissolveGroup(int32_t group);
void GroupUnder(int32_t group, const std::vector<int32_t>& groups);
void RegroupUnder(int32_t group, int32_t father, const std::vector<int32_t>& groups);
