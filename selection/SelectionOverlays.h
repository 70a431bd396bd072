#pragma once

#include <cstdint>

// Stand-ins for the sub-object overlays of a viewport paint: selected points and the outlines of
// selected polygons.
void DrawSelectedPts(int16_t viewport);
void DrawSelectedPols(int16_t viewport);
