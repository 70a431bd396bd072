#pragma once

#include <QString>
#include <cstdint>

// Replacing the selected group by a new engine group made from it (a triangulated or a reduced
// copy). The copy gets a name and comes into the world (the group tree follows the document),
// one undo entry of code 22 records the swap, the old group is fake-deleted (it stays in the
// engine, out of the saved world) and the copy becomes the selected group with no points or
// polygons selected.

// A single group is selected and it is a group of the world (IsGroupInWorld), hidden or not,
// whether or not the group tree lists it: only then can it be replaced. The root group, a group
// taken out of the world and a marker group cannot.
bool SelectedGroupCanBeReplaced();

// The engine's copy of the selected group made of triangles replaces it under the old group's
// father, bearing the old group's name; then the viewports are repainted. Nothing happens unless
// SelectedGroupCanBeReplaced, or when the engine makes no copy.
void TriangulateSelectedGroup();

// A reduced copy of the selected group, already enabled and under the group's father, replaces
// it: it is named after the old group with the next free number (Box01) and its node goes below
// its father's node (at the top level below the root group).
void ReplaceSelectedGroupByReducedCopy(int32_t copy);

// The steps both replacements end with, once copy bears its name and is in the world.
void ReplaceSelectedGroup(int32_t copy);
