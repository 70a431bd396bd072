// The big terrain world of the editor benchmarks: tiles of 10,000 triangles (100 x 50 cells of
// 0.1 x 0.2 units, two triangles a cell, each triangle with its own three points, as the pick
// benchmark's world), each tile a group under one top group "terrain", heights rolling hills
// along z (up). 10 x 10 tiles make 1,000,000 triangles, 100 x 100 units.
#pragma once

#include "kestrom/kestrom.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace bigterrain {

constexpr int32_t kCols = 100, kRows = 50;
constexpr double kCellX = 0.1, kCellY = 0.2, kTile = 10;

inline double Height(double x, double y) {
    return 1.5 * std::sin(x * 0.21) * std::cos(y * 0.17) + 0.4 * std::sin(x * 0.9 + y * 0.7);
}

// Builds the terrain in the current world; returns the top group.
inline int32_t Build(int32_t tilesPerSide) {
    const int32_t top = QOR_group_create("terrain");
    const double half = tilesPerSide * kTile / 2;
    for (int32_t t = 0; t < tilesPerSide * tilesPerSide; ++t) {
        char name[32];
        std::snprintf(name, sizeof name, "tile_%02d_%02d", t / tilesPerSide, t % tilesPerSide);
        const int32_t g = QOR_group_create(name);
        QOR_group_set_father_group(g, top);
        const double x0 = -half + (t % tilesPerSide) * kTile, y0 = -half + (t / tilesPerSide) * kTile;
        for (int32_t r = 0; r < kRows; ++r)
            for (int32_t c = 0; c < kCols; ++c) {
                const double x = x0 + c * kCellX, y = y0 + r * kCellY;
                const double corner[4][2] = {
                    {x, y}, {x + kCellX, y}, {x + kCellX, y + kCellY}, {x, y + kCellY}};
                const int tri[2][3] = {{0, 2, 1}, {0, 3, 2}};
                for (const auto& tr : tri) {
                    const int32_t p = QOR_polygon_create();
                    QOR_polygon_set_group(p, g);
                    for (const int k : tr) {
                        const double px = corner[k][0], py = corner[k][1];
                        const double rec[6] = {px, py, Height(px, py), 0, 0, 0};
                        QOR_polygon_add_point(p, rec);
                    }
                }
            }
    }
    return top;
}

// Writes a new world of the terrain to file, as the editor saves a world; false on failure.
inline bool Write(const char* file, int32_t tilesPerSide) {
    QOR_engine_load_world(nullptr, nullptr, nullptr, 4);
    Build(tilesPerSide);
    return QOR_engine_save(file, 0, 4611) == 1;
}

} // namespace bigterrain
