#pragma once

#include <QPen>
#include <vector>

// The twelve overlay pens the viewports draw with: white 1, red 1, green 1, blue 1, red 2,
// green 2, blue 2, yellow 1, yellow 2, grey 1, black 1, black 1 (colour, width in pixels).
// Empty while the main window is not loaded.
extern std::vector<QPen> OverlayPens;

void CreateOverlayPens();
void DeleteOverlayPens();
