#include "viewport/ViewportCommands.h"

void ZoomExtentAll() {}
void ZoomExtentSingle(int32_t&) {}
void CenterObjInView() {}
void ToggleWireframe() {}
void Toggle3DCard() {}
void Grid_ToggleVisibility() {}
void Grid_ToggleSnap(int32_t&) {}
void DuplicatGrp() {}
