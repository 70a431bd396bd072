#pragma once

#include <cstdint>

// The sub-object overlays of a viewport paint, drawn on the picture being painted through the
// camera that is current (the painted viewport's); nothing outside a paint.

// The selected points as red squares 4 pixels wide, in the point edit mode only.
void DrawSelectedPts(int16_t viewport);
// The outlines of the selected polygons in red, on the textures tab whatever the mode, in the
// polygon edit mode of the Edit Group tab, and in "Edit Texture" on any tab.
void DrawSelectedPols(int16_t viewport);
