#pragma once

#include <cstdint>
#include <span>

// Deleting polygons of the selected group, undoably: the point Delete (the polygons that use the
// selected points) and the polygon Delete (the selected polygons).

// Records entries 1 to count of polygons in an undo entry of code 13 (with the selected points),
// pushes it and takes the polygons out of the world.
void DeleteGrpPolsUndoably(std::span<const int32_t> polygons, int32_t count);

// The polygon frame's Delete: the selected polygons are deleted, the polygon and point selections
// emptied, the polygon frame refilled, the status bar updated and every viewport repainted.
// Nothing without selected polygons.
void cmdDeletePol_Click();
