/*
 * Gathers engine state into plain values that a test can compare directly. The readers take a
 * handle and return copies, so a result read before a change can be held against one read after
 * it. The list readers follow the engine's first and next calls until handle 0 and so keep the
 * engine's order.
 */
#pragma once

// Reading back what the scene code left in the engine, for the scene tests.
#include "engine/Qor.h"
#include "math/Maths.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct PointRead {
    int32_t handle = 0;
    Vector3D xyz{};
    std::array<double, 2> bitmapXy{};
    double brightness = 0;
    Vector3D normal{};
    std::array<uint8_t, 3> rgb{};
};

inline PointRead ReadPoint(int32_t point) {
    PointRead r;
    r.handle = point;
    QOR_point_get_xyz(point, r.xyz.data());
    QOR_point_get_bitmap_xy(point, r.bitmapXy.data());
    r.brightness = QOR_point_get_brightness(point);
    QOR_point_get_normal(point, r.normal.data());
    QOR_point_get_rgb(point, r.rgb.data());
    return r;
}

inline std::vector<PointRead> ReadPolygonPoints(int32_t polygon) {
    std::vector<PointRead> out;
    for (int32_t p = QOR_polygon_get_first_point(polygon); p != 0; p = QOR_point_get_next_point(p))
        out.push_back(ReadPoint(p));
    return out;
}

inline std::vector<int32_t> GroupPolygons(int32_t group) {
    std::vector<int32_t> out;
    for (int32_t p = QOR_group_get_first_polygon(group); p != 0; p = QOR_group_get_next_polygon(group, p))
        out.push_back(p);
    return out;
}

// The buffer has room for 255 characters and the terminator. It starts zeroed, so a call that
// writes nothing yields an empty string.
inline std::string EntityName(int32_t handle) {
    char buffer[256] = {};
    QOR_entity_get_name(handle, buffer, sizeof buffer);
    return buffer;
}

// The engine call fills all three axes together; y and z are needed only as places to write to.
inline Vector3D GroupXAxis(int32_t group) {
    Vector3D x{}, y{}, z{};
    QOR_group_calculate_axis_system(group, x.data(), y.data(), z.data());
    return x;
}

inline Vector3D GroupLocationOf(int32_t group) {
    Vector3D v{};
    QOR_group_get_location(group, &v[0], &v[1], &v[2]);
    return v;
}

// Works on its own copy, so the caller's vector keeps its length. That length must not be zero,
// since it is the divisor: (0, 3, 4) is scaled by 1/5 to (0, 0.6, 0.8).
inline Vector3D Unit(Vector3D v) {
    ScaleVector(v, 1 / VectorLength(v));
    return v;
}

inline Vector3D CameraLocationOf(int32_t camera) {
    Vector3D p{};
    QOR_camera_get_location1(camera, p.data());
    return p;
}

inline Vector3D CameraDirectionOf(int32_t camera) {
    Vector3D d{};
    QOR_camera_get_direction1(camera, d.data());
    return d;
}

inline Vector3D LightLocationOf(int32_t light) {
    Vector3D p{};
    QOR_light_get_location(light, p.data());
    return p;
}

inline Vector3D LightDirectionOf(int32_t light) {
    Vector3D d{};
    QOR_light_get_direction(light, d.data());
    return d;
}
