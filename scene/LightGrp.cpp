#include "scene/LightGrp.h"

std::unique_ptr<LightGrp> LightMarkers;
