#pragma once

#include "math/Maths.h"

#include <cstdint>

class DeviceContext;

// Drawing single projected 3D items on a given context with its selected pen and brush.

// The segment from a to b, unless the projection leaves nothing to draw.
void DrawEdge2D(const Vector3D& a, const Vector3D& b, DeviceContext& dc);

// A square marker from (x - halfSize, y - halfSize) to (x + halfSize, y + halfSize) around the
// projected point, unless the point does not project.
void DrawPoint2D(const Vector3D& p, DeviceContext& dc, int32_t halfSize);
