#pragma once

#include <cstdint>

// The point markers of the edited group and the two overlay switches of the tool bar.

// In the point edit mode with a group selected: a blue square 4 pixels wide on every point of
// the group's polygons that face the camera of viewport index, drawn on the picture being
// painted. A point shared by several such polygons is drawn once for each.
void DrawPoints(int16_t index);

// Switches the selection overlay between bounding boxes and wireframes, keeps the "Wireframe"
// button pressed exactly while wireframes show, and repaints. Without a world only the box
// switch flips.
void ToggleWireframe();
// The "3D Card Toggle" button is pressed: the engine is to use the 3D accelerator.
bool Card3DButtonPressed();
// Tells the engine to use the 3D accelerator while the "3D Card Toggle" button is pressed, and
// repaints; nothing without a world.
void Toggle3DCard();
