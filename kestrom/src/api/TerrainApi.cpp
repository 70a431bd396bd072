// A terrain group from a height bitmap.
#include "kestrom/kestrom.h"
#include "render/TextureSource.h"
#include "world/Terrain.h"
#include "world/World.h"

#include <cmath>
#include <vector>

using namespace kestrom;

extern "C" {

// Checks the bitmaps, the ranges and the size of the result before it creates anything, so a
// refused call returns 0 and adds nothing to the world. The chosen pixels become a grid of
// heights, and each grid cell becomes two triangles in a new group, whose handle is returned.
// placement holds six numbers: the x, y and z where the first pixel at level 0 goes, the x and y
// distance between neighbouring pixels, and the height that full white adds.
int32_t QOR_engine_create_terrain_from_bitmap(const char* name, int32_t bitmap, int32_t first_column,
                                              int32_t first_row, int32_t columns, int32_t rows, int32_t step,
                                              const uint8_t* rgb, int32_t texture, const double* placement,
                                              int32_t father) {
    World& w = World::Get();
    PaletteImage heights;
    if (w.KindOf(bitmap) != Kind::Bitmap || !TextureSource::Bitmap(static_cast<uint32_t>(bitmap), heights))
        return 0;
    PaletteImage unused;
    // The texture's pixels are fetched only to learn that they can be; the polygons later refer to
    // it by handle.
    if (texture != 0 &&
        (w.KindOf(texture) != Kind::Bitmap || !TextureSource::Bitmap(static_cast<uint32_t>(texture), unused)))
        return 0;
    if (father != 0 && !w.FindGroup(father))
        return 0;
    if (!placement || step < 1 || first_column < 0 || first_row < 0 || columns < 0 || rows < 0)
        return 0;
    for (int i = 0; i < 6; ++i)
        if (!std::isfinite(placement[i]))
            return 0;
    // Zero columns or rows means all that remain: a bitmap 100 wide with first_column 20 gives 80.
    // The sums are 64-bit so the range test below cannot overflow.
    const int64_t usedColumns = columns == 0 ? int64_t{heights.width} - first_column : columns;
    const int64_t usedRows = rows == 0 ? int64_t{heights.height} - first_row : rows;
    if (usedColumns < 1 || usedRows < 1 || first_column + usedColumns > heights.width ||
        first_row + usedRows > heights.height)
        return 0;
    // Every step-th pixel of the part.
    const int64_t nx = (usedColumns - 1) / step + 1, ny = (usedRows - 1) / step + 1;
    // Ten columns at step 3 give (10 - 1) / 3 + 1 = 4 samples, at 0, 3, 6 and 9. A cell needs two
    // samples each way, and corner divides by nx - 1 and ny - 1.
    if (nx < 2 || ny < 2)
        return 0;
    const uint64_t cells = static_cast<uint64_t>(nx - 1) * static_cast<uint64_t>(ny - 1);
    if (!TerrainFits(cells, w.polygons.size(), w.points.size(), w.Handles().Reserve()))
        return 0;

    std::vector<double> z(static_cast<size_t>(nx * ny));
    for (int64_t j = 0; j < ny; ++j)
        for (int64_t i = 0; i < nx; ++i) {
            // Rows are stride bytes apart, which need not equal the width.
            const size_t at =
                static_cast<size_t>(first_row + j * step) * static_cast<size_t>(heights.stride) +
                static_cast<size_t>(first_column + i * step);
            const uint32_t c = heights.palette[heights.indices[at]];
            // The mean of red, green and blue, 0 to 255. With placement[5] at 50, a mean of 51
            // adds 10 to the base height.
            const double level = (((c >> 16) & 0xFFu) + ((c >> 8) & 0xFFu) + (c & 0xFFu)) / 3.0;
            z[static_cast<size_t>(j * nx + i)] = placement[2] + level * placement[5] / 255.0;
        }

    const int32_t group = QOR_group_create(name);
    if (father != 0)
        QOR_group_set_father_group(group, father);
    const uint8_t white[3] = {255, 255, 255};
    const uint8_t* colour = rgb ? rgb : white;
    auto corner = [&](int64_t i, int64_t j, double rec[6]) {
        rec[0] = placement[0] + static_cast<double>(i * step) * placement[3];
        // y falls as the row number grows, so with a positive spacing the first row has the
        // greatest y.
        rec[1] = placement[1] - static_cast<double>(j * step) * placement[4];
        rec[2] = z[static_cast<size_t>(j * nx + i)];
        // These two run from 0 to 1 over the part used, so a texture spans the terrain once
        // whatever part of the height bitmap was taken.
        rec[3] = static_cast<double>(i) / static_cast<double>(nx - 1);
        rec[4] = static_cast<double>(j) / static_cast<double>(ny - 1);
        rec[5] = 0;
    };
    // Two triangles a cell, their points running clockwise as seen from above, so they face up.
    const int64_t cellsOf[2][3][2] = {{{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 1}, {0, 1}}};
    for (int64_t j = 0; j + 1 < ny; ++j)
        for (int64_t i = 0; i + 1 < nx; ++i)
            for (const auto& tri : cellsOf) {
                const int32_t p = QOR_polygon_create();
                QOR_polygon_set_group(p, group);
                for (const auto& c : tri) {
                    double rec[6];
                    corner(i + c[0], j + c[1], rec);
                    QOR_polygon_add_point(p, rec);
                }
                if (texture != 0)
                    QOR_polygon_set_bitmap_fill(p, texture);
                else
                    QOR_polygon_set_color_fill(p, colour[0], colour[1], colour[2]);
            }
    return group;
}

} // extern "C"
