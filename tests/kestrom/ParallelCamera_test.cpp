// A parallel camera through the renderer, the projection calls and picking.
#include "RenderScene.h"

#include <array>
#include <cmath>

namespace {

using V3 = std::array<double, 3>;

V3 Cross(const V3& a, const V3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// A square face of a cube, its front outwards along n: seen from outside (looking along -n with
// b up) its points run clockwise.
int32_t Face(int32_t group, const V3& centre, const V3& n, const V3& b, double half, int r, int g, int bl) {
    const V3 a = Cross(n, b); // the left side seen from outside
    const int32_t p = QOR_polygon_create();
    QOR_polygon_set_group(p, group);
    for (const auto& s : {std::array<double, 2>{1, 1}, {-1, 1}, {-1, -1}, {1, -1}}) {
        double rec[6] = {0, 0, 0, 0, 0, 100};
        for (int k = 0; k < 3; ++k)
            rec[k] = centre[k] + n[k] * half + (a[k] * s[0] + b[k] * s[1]) * half;
        QOR_polygon_add_point(p, rec);
    }
    QOR_polygon_set_color_fill(p, r, g, bl);
    return p;
}

struct CubeFace {
    V3 n, b;
    uint32_t rgb;
};
constexpr CubeFace kFaces[6] = {
    {{-1, 0, 0}, {0, 0, 1}, 0xC80000}, {{1, 0, 0}, {0, 0, 1}, 0x00C800},  {{0, -1, 0}, {0, 0, 1}, 0x0000C8},
    {{0, 1, 0}, {0, 0, 1}, 0xC8C800},  {{0, 0, -1}, {1, 0, 0}, 0x00C8C8}, {{0, 0, 1}, {1, 0, 0}, 0xC800C8},
};

} // namespace

class ParallelCamera : public RenderScene {
protected:
    void SetUp() override {
        RenderScene::SetUp();
        const int32_t g = QOR_group_create("cube");
        for (const CubeFace& f : kFaces)
            faces.push_back(
                Face(g, centre, f.n, f.b, 1, (f.rgb >> 16) & 255, (f.rgb >> 8) & 255, f.rgb & 255));
    }
    const V3 centre{10, 0, 0};
    std::vector<int32_t> faces;
};

TEST_F(ParallelCamera, ProjectionIsSetAndRead) {
    EXPECT_EQ(1, QOR_camera_is_perspective_projection(camera));
    EXPECT_EQ(0, QOR_camera_set_parallel_projection(camera, 0, 6));
    EXPECT_EQ(1, QOR_camera_is_perspective_projection(camera));
    ASSERT_EQ(1, QOR_camera_set_parallel_projection(camera, 8, 6));
    EXPECT_EQ(0, QOR_camera_is_perspective_projection(camera));
    EXPECT_EQ(8, QOR_camera_get_parallel_projection_width(camera));
    EXPECT_EQ(6, QOR_camera_get_parallel_projection_height(camera));
    ASSERT_EQ(1, QOR_camera_set_perspective_projection(camera));
    EXPECT_EQ(1, QOR_camera_is_perspective_projection(camera));
    EXPECT_EQ(8, QOR_camera_get_parallel_projection_width(camera)) << "kept";
    EXPECT_EQ(-1, QOR_camera_is_perspective_projection(0));
}

// Looking straight at the cube, a parallel view shows its near face at its true size wherever
// the eye stands: 8 pixels a unit, so the 2-unit face covers columns 24..39 and rows 16..31.
TEST_F(ParallelCamera, FaceShowsAtTrueSizeFromAnyDistance) {
    ASSERT_EQ(1, QOR_camera_set_parallel_projection(camera, 8, 6));
    Render();
    const std::vector<uint32_t> near = PictureWithThreads(1);
    for (const auto& [x, y] : {std::array<int, 2>{24, 16}, {39, 31}, {24, 31}, {39, 16}, {32, 24}})
        EXPECT_EQ(0xC80000u, Pixel(x, y)) << x << ", " << y;
    for (const auto& [x, y] : {std::array<int, 2>{23, 24}, {40, 24}, {32, 15}, {32, 32}})
        EXPECT_EQ(0u, Pixel(x, y)) << x << ", " << y;
    QOR_camera_set_location(camera, -30, 0, 0);
    EXPECT_EQ(near, PictureWithThreads(1));
    EXPECT_EQ(near, PictureWithThreads(4));

    // A taller rectangle than the surface's shape: the height governs, 4 pixels a unit.
    ASSERT_EQ(1, QOR_camera_set_parallel_projection(camera, 8, 12));
    Render();
    EXPECT_EQ(0xC80000u, Pixel(28, 20));
    EXPECT_EQ(0xC80000u, Pixel(35, 27));
    EXPECT_EQ(0u, Pixel(27, 24));
    EXPECT_EQ(0u, Pixel(36, 24));

    // The same camera in perspective shows the face smaller from afar.
    QOR_camera_set_perspective_projection(camera);
    Render();
    EXPECT_EQ(0u, Pixel(24, 16));
}

// Seen from above at a slant, the three faces turned to the eye show their colours where their
// centres project, picking there finds them, and the cube's parallel edges stay parallel and
// equal on the screen.
TEST_F(ParallelCamera, SlantedCubeRendersAndPicksThroughTheSameMapping) {
    QOR_camera_set_head_angle(camera, 30);
    QOR_camera_set_tilt(camera, -25);
    double dir[3];
    QOR_camera_get_direction1(camera, dir);
    QOR_camera_set_location(camera, centre[0] - 20 * dir[0], centre[1] - 20 * dir[1],
                            centre[2] - 20 * dir[2]);
    ASSERT_EQ(1, QOR_camera_set_parallel_projection(camera, 5, 4));
    Render();
    int shown = 0;
    for (size_t k = 0; k < 6; ++k) {
        const CubeFace& f = kFaces[k];
        const double facing = f.n[0] * dir[0] + f.n[1] * dir[1] + f.n[2] * dir[2];
        double mid[3];
        for (int i = 0; i < 3; ++i)
            mid[i] = centre[i] + f.n[i];
        int32_t xy[2];
        ASSERT_EQ(0, QOR_engine_3D_point_to_2D(mid, xy));
        if (facing >= 0)
            continue;
        ++shown;
        SCOPED_TRACE(k);
        EXPECT_EQ(f.rgb, Pixel(xy[0], xy[1]));
        double hit[3];
        int32_t entity = 0, polygon = 0;
        ASSERT_EQ(1, QOR_engine_2D_point_to_3D(xy[0], xy[1], hit, &entity, &polygon));
        EXPECT_EQ(faces[k], polygon);
        // On the face's plane, within a pixel (12 pixels a unit, foreshortened) of its centre.
        double along = 0, off = 0;
        for (int i = 0; i < 3; ++i) {
            along += (hit[i] - mid[i]) * f.n[i];
            off += (hit[i] - mid[i]) * (hit[i] - mid[i]);
        }
        EXPECT_NEAR(0, along, 1e-9);
        EXPECT_LT(std::sqrt(off), 0.2);
    }
    EXPECT_EQ(3, shown);
    // Edges along each axis project to the same screen step, wherever they are.
    for (int axis = 0; axis < 3; ++axis) {
        std::vector<std::array<double, 2>> steps;
        for (const double u : {-1.0, 1.0})
            for (const double v : {-1.0, 1.0}) {
                double a[3], b[3];
                for (int i = 0; i < 3; ++i) {
                    const int j = (axis + 1) % 3;
                    a[i] = centre[i] + (i == axis ? -1 : i == j ? u : v);
                    b[i] = centre[i] + (i == axis ? 1 : i == j ? u : v);
                }
                double ca[3], cb[3];
                QOR_camera_convert_point_to_camera_space(camera, a, ca);
                QOR_camera_convert_point_to_camera_space(camera, b, cb);
                steps.push_back({cb[1] - ca[1], cb[2] - ca[2]});
                int32_t pa[2], pb[2];
                QOR_engine_3D_point_to_2D(a, pa);
                QOR_engine_3D_point_to_2D(b, pb);
                steps.push_back({static_cast<double>(pb[0] - pa[0]), static_cast<double>(pb[1] - pa[1])});
            }
        for (size_t s = 2; s < steps.size(); s += 2) {
            EXPECT_NEAR(steps[0][0], steps[s][0], 1e-9);
            EXPECT_NEAR(steps[0][1], steps[s][1], 1e-9);
            EXPECT_NEAR(steps[1][0], steps[s + 1][0], 1.0);
            EXPECT_NEAR(steps[1][1], steps[s + 1][1], 1.0);
        }
    }
}

// Screen-point aiming in a parallel view slides the camera instead of turning it.
TEST_F(ParallelCamera, PointAt2DSlidesAcrossTheView) {
    ASSERT_EQ(1, QOR_camera_set_parallel_projection(camera, 8, 6));
    const double plane[4] = {1, 0, 0, -9};
    double target[3];
    ASSERT_EQ(1, QOR_engine_2D_point_to_3D_point_on_plane(10, 40, plane, target));
    ASSERT_EQ(1, QOR_camera_point_at_2D(camera, 10, 40));
    double dir[3];
    QOR_camera_get_direction1(camera, dir);
    EXPECT_NEAR(1, dir[0], 1e-12);
    double c[3];
    QOR_camera_convert_point_to_camera_space(camera, target, c);
    EXPECT_NEAR(0, c[1], 1e-9);
    EXPECT_NEAR(0, c[2], 1e-9);
    double location[3];
    ASSERT_EQ(1, QOR_camera_get_location_to_fit_rectangle(camera, 0, 0, 9, 9, location));
    EXPECT_NEAR(0, location[0], 1e-12) << "the depth is kept";
}
