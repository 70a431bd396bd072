#pragma once

#include "scene/SelectionCorners.h"

#include <cstdint>

// Selecting points of the selected group in the point edit mode: a rectangle (a click is a
// 5 × 5 pixel box) replaces the selection, adds to it with Ctrl held (also with Shift) or removes
// from it with Shift. A fresh selection lists the points in the group's order; added points are
// appended. With "Ignore Backfaced" the points of polygons facing away from the camera are left
// out. Every selection pushes one undo entry of code 21, changed or not.

// The selection of a finished left drag with the Select tool; nothing outside the point edit
// mode or without a selected group.
void SelectMultiplePoints(const SelectionCorners& corners);

// The point Delete: the polygons that use the selected points leave the world (undoably, code 13),
// and the point and polygon selections are emptied. Nothing while no point is selected.
void cmdEditPtDelete_Click();
