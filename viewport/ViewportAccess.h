#pragma once

#include <cstdint>

class camera;
class picWindow;

// The viewport code's one way to the main window's world state, the viewport boxes and their
// navigation cameras.

// Whether the main window holds a world; false while there is no main window.
bool WorldIsLoaded();
// The box of viewport index, null while there is no viewport area. An index outside 0 to 3
// raises error 9.
picWindow* View(int32_t index);
// The navigation camera of viewport index, null before the main window's load has made it. An
// index outside 0 to 3 raises error 9.
camera* CameraOf(int32_t index);
// The engine camera viewport index looks through; 0 while there is no navigation camera.
int32_t SceneCameraOf(int32_t index);
