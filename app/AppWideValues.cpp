/*
 * Defines the application-wide values, each starting at zero or false.
 */
#include "app/AppWideValues.h"

double NavigationSpeed = 0.0;
int32_t ToolMode = 0;
bool ShowBoundingBox = false;
int32_t NumOfToolbars = 0;
std::array<int32_t, 3> NewObjSegsMin = {0, 0, 0};
int32_t BoundingBoxDrawWidth = 0;
int32_t GizmoDrawWidth = 0;
