#include "scene/CameraGrp.h"

std::unique_ptr<CameraGrp> CameraMarkers;
