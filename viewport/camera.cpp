#include "viewport/camera.h"

std::array<std::unique_ptr<camera>, 4> ViewportCameras;
