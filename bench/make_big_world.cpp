// Writes the big terrain world (bench/BigTerrain.h) as a world file the editor opens, for trying
// the editor on a big world by hand. The file of 1,000,000 triangles is about 190 MB: never
// commit one.
//   make_big_world OUT.wld [tiles per side, 10: 1,000,000 triangles]
#include "BigTerrain.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.wld [tiles per side, 10]\n", argv[0]);
        return 2;
    }
    const int32_t side = argc > 2 ? std::atoi(argv[2]) : 10;
    if (side < 1 || !bigterrain::Write(argv[1], side)) {
        char line[512] = {};
        QOR_engine_get_last_log_line(line, sizeof line);
        std::fprintf(stderr, "could not write %s: %s\n", argv[1], line);
        return 1;
    }
    std::printf("%s: %d triangles in %d tiles\n", argv[1],
                QOR_group_get_number_of_polygons(QOR_group_get_using_name("terrain")), side * side);
    return 0;
}
