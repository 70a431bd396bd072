#pragma once

#include "scene/SelectionCorners.h"

// Stand-in for the polygon selection of a finished drag in the polygon or texture edit mode.
void SelectMultiplePols(const SelectionCorners& corners);
