#include "selection/PointSelection.h"

void SelectMultiplePoints(const SelectionCorners&) {}
