#pragma once

#include "scene/SelectionCorners.h"

// Stand-in for the point selection of a finished drag in the point edit mode.
void SelectMultiplePoints(const SelectionCorners& corners);
