#include "selection/PolygonSelection.h"

void SelectMultiplePols(const SelectionCorners&) {}
