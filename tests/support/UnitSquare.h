#pragma once

#include "engine/Qor.h"

#include <cstdint>

// The corners of a unit square in the plane z = 0, counter-clockwise from its origin.
inline constexpr double kUnitSquareCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// A unit square polygon of the group from x to x + 1, its points made before it joins the group
// and without bitmap coordinates or brightness.
inline int32_t UnitSquare(int32_t group, double x) {
    const int32_t p = QOR_polygon_create();
    for (const auto& c : kUnitSquareCorners) {
        const double point[6] = {x + c[0], c[1], 0, 0, 0, 0};
        QOR_polygon_add_point(p, point);
    }
    QOR_polygon_set_group(p, group);
    return p;
}
