#include "viewport/ViewportServices.h"

void picWinSetMousePtr(const QString&) {}
void ResetCameras() {}
void SetToolMode(int) {}
void imgSplitterHV_ResetPos(float, float) {}
void ToggleWindowMinMax() {}
bool IsViewportMaximised() {
    return false;
}
void UpdateCameras() {}
