#pragma once

#include "undo/LoadedTextures.h"

#include <QString>
#include <cstdint>

// The end of replacing a group by a group made from it (triangulate, reduce, displace, bend),
// shared by the commands that do it.

// The group being replaced, with what putting it back needs: its father and whether it was
// hidden. Read before the group leaves the world, which disables it whether hidden or not.
struct ReplacedGroup {
    int32_t group = 0;
    int32_t father = 0;
    bool hidden = false;
};

// The group as it is in the world now.
ReplacedGroup ReplacedGroupOf(int32_t group);

// Brings the group back under its father, hidden again when it was hidden.
void PutBackReplacedGroup(const ReplacedGroup& replaced);

// One undo entry of code 22 records that replacing took the place of replaced, with the
// selection counts of now; replaced is taken out of the world when it is not out already;
// replacing becomes the selected group with no points or polygons selected, the status bar is
// told and the welded points are built for it. The replacing group must be in the world already
// (the document's AddGroups). loaded: what the command loaded into the world to make replacing.
void CommitGroupReplacement(const ReplacedGroup& replaced, int32_t replacing,
                            const LoadedTextures& loaded = {});
