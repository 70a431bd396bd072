#pragma once

#include "kestrom/kestrom.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Helpers of the light-map tests: polygons from corners, and the colours a bitmap holds.
namespace lightmaps {

using Corner = std::array<double, 3>;

// A colour-filled polygon in `group` through the corners (the front is the side from which they
// run clockwise).
inline int32_t Polygon(int32_t group, const std::vector<Corner>& corners, int r = 255, int g = 255,
                       int b = 255) {
    const int32_t p = QOR_polygon_create();
    QOR_polygon_set_group(p, group);
    for (const Corner& c : corners) {
        const double rec[6] = {c[0], c[1], c[2], 0, 0, 100};
        QOR_polygon_add_point(p, rec);
    }
    QOR_polygon_set_color_fill(p, r, g, b);
    return p;
}

// A box of corner (x0, y0, z0) and size s, its faces looking out.
inline void Box(int32_t group, double x0, double y0, double z0, double s, int r, int g, int b) {
    const double x1 = x0 + s, y1 = y0 + s, z1 = z0 + s;
    Polygon(group, {{x0, y0, z1}, {x0, y1, z1}, {x1, y1, z1}, {x1, y0, z1}}, r, g, b); // top
    Polygon(group, {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}}, r, g, b); // bottom
    Polygon(group, {{x0, y0, z0}, {x0, y0, z1}, {x1, y0, z1}, {x1, y0, z0}}, r, g, b); // -y
    Polygon(group, {{x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}, {x0, y1, z0}}, r, g, b); // +y
    Polygon(group, {{x0, y1, z0}, {x0, y1, z1}, {x0, y0, z1}, {x0, y0, z0}}, r, g, b); // -x
    Polygon(group, {{x1, y0, z0}, {x1, y0, z1}, {x1, y1, z1}, {x1, y1, z0}}, r, g, b); // +x
}

// Every texel of a bitmap as 0xRRGGBB, row by row from the top; empty for a bad handle.
inline std::vector<uint32_t> Colours(int32_t bitmap) {
    const int32_t w = QOR_bitmap_get_width(bitmap), h = QOR_bitmap_get_height(bitmap);
    const uint8_t* columns = QOR_bitmap_get_memory(bitmap);
    std::vector<uint32_t> out;
    if (!columns)
        return out;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint8_t r = 0, g = 0, b = 0;
            QOR_bitmap_index_to_rgb(bitmap, columns[static_cast<size_t>(x) * h + y], &r, &g, &b);
            out.push_back(static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b);
        }
    return out;
}

// The colour of the texel at (u, v) in 0..1, -1 for a bad handle.
inline int64_t ColourAt(int32_t bitmap, double u, double v) {
    const std::vector<uint32_t> all = Colours(bitmap);
    if (all.empty())
        return -1;
    const int32_t w = QOR_bitmap_get_width(bitmap), h = QOR_bitmap_get_height(bitmap);
    const int32_t x = std::clamp(static_cast<int32_t>(u * w), 0, w - 1);
    const int32_t y = std::clamp(static_cast<int32_t>(v * h), 0, h - 1);
    return all[static_cast<size_t>(y) * w + x];
}

// The bitmap coordinates of the polygon's points, two numbers each.
inline std::vector<double> BitmapCoordinates(int32_t polygon, bool second = false) {
    std::vector<double> out;
    for (int32_t pt = QOR_polygon_get_first_point(polygon); pt != 0; pt = QOR_point_get_next_point(pt)) {
        double xy[2] = {-7, -7};
        if (second)
            QOR_point_get_second_bitmap_xy(pt, xy);
        else
            QOR_point_get_bitmap_xy(pt, xy);
        out.insert(out.end(), {xy[0], xy[1]});
    }
    return out;
}

// The map's texel over the point (x, y, z) of the polygon's plane, found through the bitmap
// coordinates of its first three points: the red channel, or -1 without a map.
inline int TexelAt(int32_t polygon, int32_t map, double x, double y, double z) {
    double p[3][3], uv[3][2];
    int32_t pt = QOR_polygon_get_first_point(polygon);
    for (int k = 0; k < 3; ++k, pt = QOR_point_get_next_point(pt)) {
        QOR_point_get_xyz(pt, p[k]);
        QOR_point_get_bitmap_xy(pt, uv[k]);
    }
    // Barycentric weights of the point in the first three corners carry their coordinates over,
    // solved in the two axes where the triangle is widest.
    const double e1[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
    const double e2[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
    const double q[3] = {x - p[0][0], y - p[0][1], z - p[0][2]};
    int a = 0, b = 1;
    double best = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j) {
            const double d = e1[i] * e2[j] - e2[i] * e1[j];
            if (d * d > best) {
                best = d * d;
                a = i;
                b = j;
            }
        }
    const double det = e1[a] * e2[b] - e2[a] * e1[b];
    const double b1 = (q[a] * e2[b] - e2[a] * q[b]) / det, b2 = (e1[a] * q[b] - q[a] * e1[b]) / det;
    const double u = uv[0][0] + b1 * (uv[1][0] - uv[0][0]) + b2 * (uv[2][0] - uv[0][0]);
    const double v = uv[0][1] + b1 * (uv[1][1] - uv[0][1]) + b2 * (uv[2][1] - uv[0][1]);
    const int64_t c = ColourAt(map, u, v);
    return c < 0 ? -1 : static_cast<int>(c >> 16);
}

// The panel rule: a bitmap whose name holds "LIGHTMAP_" after its first character is not listed.
inline bool HiddenFromTexturesPanel(int32_t bitmap) {
    char name[512] = {};
    QOR_entity_get_name(bitmap, name, sizeof name);
    const size_t at = std::string(name).find("LIGHTMAP_");
    return at != std::string::npos && at >= 1;
}

} // namespace lightmaps
