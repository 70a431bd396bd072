/*
 * Tests polygons and vertices for the selections: facing is judged from a given eye position, the
 * rectangle in pixels after projection.
 */
#include "selection/SelectionScan.h"

#include "engine/Qor.h"
#include "scene/EngineProjection.h"

Vector3D CurrentCameraLocation() {
    Vector3D eye{};
    QOR_camera_get_location(QOR_camera_get_current(), &eye[0], &eye[1], &eye[2]);
    return eye;
}

bool FacesAway(int32_t polygon, const Vector3D& eye) {
    double plane[4] = {};
    QOR_polygon_get_plane(polygon, plane);
    return QOR_math_get_plane_point_relations(plane, eye.data(), 0) == 2;
}

bool PointInRect(int32_t point, const SelectionCorners& r) {
    Vector3D p{};
    QOR_point_get_xyz(point, p.data());
    ScreenPoint s{};
    // Corners must come ordered: with UpperX greater than LowerX no pixel can pass.
    return EngineProjection::PointTo2D(p, s) == 0 && r.UpperX <= s[0] && s[0] <= r.LowerX &&
           r.UpperY <= s[1] && s[1] <= r.LowerY;
}

// Only vertices count, so a polygon that covers the rectangle without a vertex in it gives false.
bool PolygonHasPointInRect(int32_t polygon, const SelectionCorners& r) {
    for (int32_t q = QOR_polygon_get_first_point(polygon); q != 0; q = QOR_point_get_next_point(q))
        if (PointInRect(q, r))
            return true;
    return false;
}
