#pragma once

#include "math/Maths.h"
#include "scene/SelectionCorners.h"

#include <cstdint>

// What the object, point and polygon selections share: the rectangle test of a vertex and the
// back-face filter, both through the engine's current camera (the focused viewport's outside a
// paint).

// The camera position the back-face filter compares against, read once per selection.
Vector3D CurrentCameraLocation();
// True when the polygon faces away from a camera at eye (the plane test gives 2).
bool FacesAway(int32_t polygon, const Vector3D& eye);
// True when the point projects (result 0) to a pixel inside the rectangle, bounds included.
bool PointInRect(int32_t point, const SelectionCorners& r);
// True at the polygon's first point inside the rectangle.
bool PolygonHasPointInRect(int32_t polygon, const SelectionCorners& r);
