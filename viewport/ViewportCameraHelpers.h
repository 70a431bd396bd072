#pragma once

#include <cstdint>

// Looking through the world's scene cameras from a viewport.

// Viewport index's camera takes the scene camera's place, direction, whole-degree zoom, eye
// distance and tilt, orbiting a point half a world size ahead of it; the viewport is repainted.
void CopyCameraToViewport(int32_t sceneCamera, int16_t index);
// The viewports looking through the selected camera (their caption's tool-tip holds its name)
// follow it again.
void RefreshViewsOfSelCamera();
// The other viewports are repainted, to show the camera's marker where it is now.
void RefreshViewsNotOfSelCamera();
// Viewport index no longer looks through a scene camera: the user moved its view by hand, and
// later moves of that camera must leave it where the user put it.
void ForgetViewedCamera(int32_t index);
