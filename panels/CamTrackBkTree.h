#pragma once

#include <cstdint>

// Stand-in for the camera, track and background tree: how many scene cameras its "CAMERA"
// folder lists.
int32_t CameraFolderChildCount();
