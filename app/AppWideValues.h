#pragma once

#include <array>
#include <cstdint>

// Application-wide values that the main window's load sets for the other subsystems.
extern double NavigationSpeed;
extern int32_t ToolMode;
extern bool ShowBoundingBox;
extern int32_t NumOfToolbars;
extern std::array<int32_t, 3> NewObjSegsMin;
extern int32_t BoundingBoxDrawWidth;
extern int32_t GizmoDrawWidth;
