#pragma once

#include <cstdint>

// Stand-ins for the viewport commands of the tool bars and shortcuts: zoom extents, centring,
// the overlay and accelerator toggles, the grids' toggles and duplicating.
void ZoomExtentAll();
void ZoomExtentSingle(int32_t& index);
void CenterObjInView();
void ToggleWireframe();
void Toggle3DCard();
void Grid_ToggleVisibility();
void Grid_ToggleSnap(int32_t& index);
void DuplicatGrp();
