#pragma once

// Small worlds for the polygon and group function tests: polygons facing up (+z) built from
// outlines in the plane z = 0, clockwise seen from above so that their front is up.
#include "kestrom/kestrom.h"

#include <array>
#include <cmath>
#include <vector>

namespace fixtures {

using Outline = std::vector<std::array<double, 2>>;

// The unit square and a concave L, clockwise seen from above.
inline const Outline kSquare = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
inline const Outline kL = {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}};

// A polygon of the outline at height z in group, bitmap coordinates equal to x and y.
inline int32_t Flat(int32_t group, const Outline& o, double z = 0) {
    const int32_t p = QOR_polygon_create();
    QOR_polygon_set_group(p, group);
    for (const auto& c : o) {
        const double rec[6] = {c[0], c[1], z, c[0], c[1], 0};
        QOR_polygon_add_point(p, rec);
    }
    return p;
}

inline std::vector<std::array<double, 3>> Points(int32_t polygon) {
    std::vector<std::array<double, 3>> out;
    for (int32_t q = QOR_polygon_get_first_point(polygon); q; q = QOR_point_get_next_point(q)) {
        std::array<double, 3> v{};
        QOR_point_get_xyz(q, v.data());
        out.push_back(v);
    }
    return out;
}

inline std::vector<std::array<double, 2>> Coords(int32_t polygon) {
    std::vector<std::array<double, 2>> out;
    for (int32_t q = QOR_polygon_get_first_point(polygon); q; q = QOR_point_get_next_point(q)) {
        std::array<double, 2> v{};
        QOR_point_get_bitmap_xy(q, v.data());
        out.push_back(v);
    }
    return out;
}

// Area by Newell's normal.
inline double Area(int32_t polygon) {
    const auto p = Points(polygon);
    double n[3] = {0, 0, 0};
    for (size_t i = 0; i < p.size(); ++i) {
        const auto& a = p[i];
        const auto& b = p[(i + 1) % p.size()];
        n[0] += (a[1] - b[1]) * (a[2] + b[2]);
        n[1] += (a[2] - b[2]) * (a[0] + b[0]);
        n[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    return std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) / 2;
}

// Every point of a group's tree, in walk order.
inline std::vector<double> GroupPoints(int32_t group) {
    std::vector<double> out;
    for (int32_t p = QOR_group_get_first_polygon(group); p; p = QOR_group_get_next_polygon(group, p))
        for (const auto& v : Points(p))
            out.insert(out.end(), v.begin(), v.end());
    return out;
}

// An axis-aligned box of six quads facing out, from lo to hi, in its own group.
inline int32_t Box(const char* name, std::array<double, 3> lo, std::array<double, 3> hi) {
    const int32_t g = QOR_group_create(name);
    static const int quads[6][4][3] = {
        {{0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, 0, 1}}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
        {{1, 0, 0}, {1, 0, 1}, {1, 1, 1}, {1, 1, 0}}, {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}},
        {{0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}}, {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}},
    };
    for (const auto& q : quads) {
        const int32_t p = QOR_polygon_create();
        QOR_polygon_set_group(p, g);
        for (const auto& c : q) {
            const double rec[6] = {c[0] ? hi[0] : lo[0], c[1] ? hi[1] : lo[1], c[2] ? hi[2] : lo[2], 0, 0, 0};
            QOR_polygon_add_point(p, rec);
        }
    }
    return g;
}

} // namespace fixtures
