#pragma once

#include <QString>

// Stand-ins for the viewport services the main window calls: cursors, view reset, layout of
// the four viewports and their repaint.
void picWinSetMousePtr(const QString& name);
void ResetCameras();
void SetToolMode(int toolMode);
void imgSplitterHV_ResetPos(float fx, float fy);
void ToggleWindowMinMax();
bool IsViewportMaximised();
void UpdateCameras();
