#pragma once

#include "scene/SelectionCorners.h"

#include <cstdint>

// Selecting polygons of the selected group in the polygon and texture edit modes: a click takes
// the polygon the engine shows under the pointer when it belongs to the group; a rectangle takes
// every polygon with a vertex inside (with "Ignore Backfaced", not those facing away). No key
// replaces, Ctrl adds (also with Shift), Shift removes. A fresh rectangle lists the polygons in
// the group's order; added ones are appended. Every selection pushes one undo entry of code 19.

// The selection of a finished left drag with the Select tool; nothing outside those modes or
// without a selected group.
void SelectMultiplePols(const SelectionCorners& corners);

// The polygon of the group shown at pixel (x, y), 0 for none or one of another group.
int32_t GetClickedPolOfGrp(int32_t group, int32_t x, int32_t y);
