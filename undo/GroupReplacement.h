#pragma once

#include "undo/LoadedTextures.h"
#include "undo/ReplacedGroup.h"

#include <cstdint>

// The end of replacing a group by a group made from it (triangulate, reduce, displace, bend),
// shared by the commands that do it.

// One undo entry of code 22 records that replacing took the place of replaced, with the
// selection counts of now; replaced is taken out of the world when it is not out already;
// replacing becomes the selected group with no points or polygons selected, the status bar is
// told and the welded points are built for it. The replacing group must be in the world already
// (the document's AddGroups). loaded: what the command loaded into the world to make replacing.
void CommitGroupReplacement(const ReplacedGroup& replaced, int32_t replacing,
                            const LoadedTextures& loaded = {});
