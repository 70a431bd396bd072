#pragma once

#include "scene/SelectionCorners.h"

#include <cstdint>

// Selecting points of the selected track in the "Point" mode of the track tab. A rectangle (a
// click is a 5 x 5 pixel box) replaces the selection, adds to it with Ctrl held (also with
// Shift) or removes from it with Shift. Points are tested in index order through the engine's
// current camera; only points whose projection is usable (code 0) count. SelTrackPtsArray keeps
// the order of adding, without repeats; a removal closes the gap. Each selection pushes one undo
// entry of code 38, changed or not.

// The selection of a finished left click or drag; nothing while no track is selected.
void SelectMultipleTrackPts(const SelectionCorners& corners);

void FreshTrackPtSelection(int32_t left, int32_t top, int32_t right, int32_t bottom);
void AddToTrackPtSelection(int32_t left, int32_t top, int32_t right, int32_t bottom);
void RemoveFromTrackPtSelection(int32_t left, int32_t top, int32_t right, int32_t bottom);
