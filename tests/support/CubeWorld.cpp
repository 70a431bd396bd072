/*
 * Builds a cube in the engine's world and closes the engine at both ends of its life, so two of
 * these objects must not overlap. The faces belong to the inner of two nested groups, and both
 * groups turn about the cube's centre.
 */
#include "support/CubeWorld.h"

#include "engine/Qor.h"

CubeWorld::CubeWorld(double cx, double cy, double cz, double size) {
    QOR_engine_close();
    parent = QOR_group_create("parent");
    cube = QOR_group_create("cube");
    QOR_group_set_father_group(cube, parent);
    const double h = size / 2;
    // Corners seen from outside run clockwise, so each face's front is outside.
    static const int quads[6][4][3] = {
        {{-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}, {1, -1, 1}},     // top (+z)
        {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}}, // bottom
        {{1, -1, -1}, {1, -1, 1}, {1, 1, 1}, {1, 1, -1}},     // +x
        {{-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}}, // -x
        {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},     // +y
        {{-1, -1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, -1, -1}}, // -y
    };
    for (int f = 0; f < 6; ++f) {
        faces[f] = QOR_polygon_create();
        QOR_polygon_set_group(faces[f], cube);
        for (const auto& c : quads[f]) {
            // Each corner sign is scaled by half the edge: centre 5 and size 2 put the corners at
            // 4 and 6 on that axis.
            const double rec[6] = {cx + c[0] * h, cy + c[1] * h, cz + c[2] * h, 0, 0, 0};
            QOR_polygon_add_point(faces[f], rec);
        }
    }
    const double centre[3] = {cx, cy, cz};
    QOR_group_set_rotate_reference_point(cube, centre);
    QOR_group_set_rotate_reference_point(parent, centre);
}

CubeWorld::~CubeWorld() {
    QOR_engine_close();
}
