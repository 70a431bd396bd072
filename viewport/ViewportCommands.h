#pragma once

#include "math/Maths.h"

#include <cstdint>

// The viewport commands of the tool bars and shortcuts.

// Zoom extents of every viewport, or of the focused one alone while it is maximised.
void ZoomExtentAll();
// Aims viewport index (0 to 3) at the selection, or at the world with nothing selected, and sets
// its distance so the selection's box fills the view; then repaints it. A viewport looking
// through a scene camera, or a selected group without polygons, is left alone.
void ZoomExtentSingle(int32_t& index);
// Aims the focused viewport at the selection, keeping its distance, and repaints it.
void CenterObjInView();
// The box zoom extents fits: the whole world while Ctrl alone is held, else the selected points,
// polygons or entity.
void GetSelObjsBoundingBx(BoxExtents& box);
// Squared distance of a projected point from the centre of viewport index.
double GetSqrDistFrmCntrOfScreen(const int32_t* point, int32_t index);

// Grid visibility of the focused viewport, or of all four while Ctrl is held.
void Grid_ToggleVisibility();
// Snapping of viewport index's grid, or of all four for a negative index.
void Grid_ToggleSnap(int32_t& index);
// Opens the duplicate dialog for a selected group or multiple selection.
void DuplicatGrp();
