#include "selection/SelectionOverlays.h"

void DrawSelectedPts(int16_t) {}
void DrawSelectedPols(int16_t) {}
