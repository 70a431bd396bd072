#pragma once

#include "math/Maths.h"

#include <cstdint>
#include <vector>

// The new-track dialog and custom track laying, a track laid click by click in the viewports.
// While laying is on (formCreateTrack::CustomMode) a left click with the Select tool adds the point hit on a
// drawn surface, or else the point of the focused viewport's grid under the mouse; a right click ends it,
// asking whether the track is cyclic (fewer than two points create nothing); Esc discards it.

// The new-track dialog, modal over the main window; a Custom choice then starts laying.
void CreateNewTrack();
// Custom laying on: the "Cross hair" cursor on the viewports and the Select tool.
void StartCustomTrk();
// Laying off, its points discarded, the "Select" cursor back.
void ResetCustomTrk();
bool CustomMode();
// A viewport mouse-up while laying: button 1 adds a point, 2 ends the track; x and y are pixels
// of the focused viewport.
void CreateCustomTrack(int16_t button, float x, float y);
// The points laid so far, in click order.
const std::vector<Vector3D>& CustomTrkPoints();
// Takes the last laid point back; false when none is laid.
bool TakeBackCustomTrkPt();
// The viewport paint's overlay of the track being laid: red boxes at the points laid so far,
// joined by white lines in click order (no closing edge, the cyclic choice comes at the end).
void DrawCustomTrk(int16_t viewport);
