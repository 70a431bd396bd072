/*
 * Projects one 3D item to screen points and draws it on the device context, or draws nothing when
 * the projection rejects it.
 */
#include "scene/DrawLine.h"

#include "scene/DeviceContext.h"
#include "scene/EngineProjection.h"

void DrawEdge2D(const Vector3D& a, const Vector3D& b, DeviceContext& dc) {
    ScreenPoint s1{};
    ScreenPoint s2{};
    const int32_t r = EngineProjection::EdgeTo2D(a, b, s1, s2);
    if (r == -1 || r == 1)
        return;
    dc.MoveToEx(s1[0], s1[1]);
    dc.LineTo(s2[0], s2[1]);
}

void DrawPoint2D(const Vector3D& p, DeviceContext& dc, int32_t halfSize) {
    ScreenPoint s{};
    if (EngineProjection::PointTo2D(p, s) != 0)
        return;
    // With halfSize 3, a point projected to (100, 50) gives the corners (97, 47) and (103, 53).
    dc.Rectangle(s[0] - halfSize, s[1] - halfSize, s[0] + halfSize, s[1] + halfSize);
}
