#pragma once

#include <cstdint>

// New lights, cameras and backgrounds, each one undoable step in the same order: the engine
// entity under a new name with its save flag, its node in its scene tree, its marker (cameras
// and lights), the previous selection saved and the new entity selected, the repaint, and last
// an ActionCreate entry (action code 20).

// kind 0 an omnidirectional light (the engine's default type), 1 a directional one (type flags
// 59); the light stands at the origin, lights the whole world and is shown by its marker. Runs
// the selection dispatcher.
void CreateLight(int32_t& kind);
// A camera with the engine's defaults. Runs the selection dispatcher.
void CreateNewCam();
// A background showing a bitmap chosen in the bitmap file dialog, made the world's background;
// Cancel changes nothing. Runs the selection dispatcher.
void CreateNewBackground();
