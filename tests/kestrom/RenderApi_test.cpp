#include "RenderScene.h"

#include <vector>

#include <cmath>

using Projection = RenderScene;

TEST_F(Projection, PointCodesInsideOutsideAndBehind) {
    struct Case {
        double p[3];
        int32_t code;
        int32_t x, y; // expected pixel when filled
    } const cases[] = {
        {{10, 0, 0}, 0, 32, 24},      // the centre
        {{10, 5.1, 2.6}, 0, 15, 15},  // left and up: 32 - 16.32, 24 - 8.32
        {{10, -20, 0}, 2, 96, 24},    // in front, off to the right
        {{0.2, 0, 0}, 2, 32, 24},     // in front of the eye but nearer than the near plane
        {{-10, 0, 0}, -1, 0, 0},      // behind the eye
    };
    for (const Case& c : cases) {
        int32_t xy[2] = {0, 0};
        EXPECT_EQ(c.code, QOR_engine_3D_point_to_2D(c.p, xy)) << c.p[0] << "," << c.p[1] << "," << c.p[2];
        if (c.code != -1) {
            EXPECT_EQ(c.x, xy[0]);
            EXPECT_EQ(c.y, xy[1]);
        }
    }
    QOR_camera_set_current(camera, kWindow + 1); // a window nobody registered
    int32_t xy[2];
    const double p[3] = {10, 0, 0};
    EXPECT_EQ(-1, QOR_engine_3D_point_to_2D(p, xy));
}

TEST_F(Projection, PickAgreesWithThePictureAtEveryPixel) {
    // The renderer samples pixel centres and the pick looks through them with the same matrix,
    // so at every pixel the picked polygon is the one whose colour the picture shows.
    const int32_t g = QOR_group_create("g");
    const int32_t a = Square(g, 9.3, 0.37, -0.21, 1.73, 255, 0, 0);
    const int32_t b = Square(g, 12.1, -1.9, 1.1, 2.6, 0, 255, 0);
    const int32_t c = Square(g, 7.7, 2.9, 2.2, 0.9, 0, 0, 255);
    Render();
    int drawn = 0;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            double hit[3];
            int32_t entity = 0, polygon = 0;
            QOR_engine_2D_point_to_3D(x, y, hit, &entity, &polygon);
            const uint32_t expected = polygon == a ? 0xFF0000u : polygon == b ? 0x00FF00u : polygon == c ? 0x0000FFu : 0u;
            ASSERT_EQ(expected, Pixel(x, y)) << x << "," << y;
            drawn += polygon != 0;
        }
    EXPECT_GT(drawn, 100);
}

TEST_F(Projection, PickFindsEveryTileOfAWallDeepInTheSearchTree) {
    // Enough triangles for a search tree several levels deep: every drawn pixel must be picked,
    // and be picked as the tile whose colour it shows.
    const int32_t g = QOR_group_create("g");
    std::vector<int32_t> tiles;
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 8; ++col)
            tiles.push_back(Square(g, 10, 7 - 2 * col, 5 - 2 * row, 0.9, 10 + col * 20, 10 + row * 30, 7));
    Render();
    int drawn = 0;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            double hit[3];
            int32_t entity = 0, polygon = 0;
            QOR_engine_2D_point_to_3D(x, y, hit, &entity, &polygon);
            uint32_t expected = 0;
            for (size_t i = 0; i < tiles.size(); ++i)
                if (tiles[i] == polygon)
                    expected = static_cast<uint32_t>((10 + (i % 8) * 20) << 16 | (10 + (i / 8) * 30) << 8 | 7);
            ASSERT_EQ(expected, Pixel(x, y)) << x << "," << y;
            drawn += polygon != 0;
        }
    EXPECT_GT(drawn, 1000);
}

TEST_F(Projection, PickAtAProjectedCentreFindsTheSamePolygon) {
    const int32_t top = QOR_group_create("top");
    const int32_t g = QOR_group_create("g");
    QOR_group_set_father_group(g, top);
    const int32_t p = Square(g, 12, -3, 2, 1, 255, 0, 0);
    const double centre[3] = {12, -3, 2};
    int32_t xy[2];
    ASSERT_EQ(0, QOR_engine_3D_point_to_2D(centre, xy));
    double hit[3] = {};
    int32_t entity = 7, polygon = 7;
    ASSERT_EQ(1, QOR_engine_2D_point_to_3D(xy[0], xy[1], hit, &entity, &polygon));
    EXPECT_EQ(p, polygon);
    EXPECT_EQ(g, entity);
    EXPECT_NEAR(12, hit[0], 1e-9);
    EXPECT_NEAR(-3, hit[1], 12.0 / 32);
    EXPECT_NEAR(2, hit[2], 12.0 / 32);
    EXPECT_EQ(-1, QOR_engine_2D_point_to_3D(0, 0, hit, &entity, &polygon));
    EXPECT_EQ(0, polygon);
    EXPECT_EQ(0, entity);
}

TEST_F(Projection, PickFindsTheFrontPolygonAndTheOneBehindWhenTheFrontIsNotDrawn) {
    const int32_t front = QOR_group_create("front");
    const int32_t back = QOR_group_create("back");
    const int32_t near = Square(front, 5, 0, 0, 1, 255, 0, 0);
    const int32_t far = Square(back, 10, 0, 0, 3, 0, 255, 0);
    double hit[3];
    int32_t entity = 0, polygon = 0;
    QOR_engine_2D_point_to_3D(32, 24, hit, &entity, &polygon);
    EXPECT_EQ(near, polygon);
    QOR_group_disable(front, 1);
    QOR_engine_2D_point_to_3D(32, 24, hit, &entity, &polygon);
    EXPECT_EQ(far, polygon);
    QOR_group_disable(front, 0);
    QOR_polygon_flip_visible_side(near); // now faces away: not drawn, not picked
    QOR_engine_2D_point_to_3D(32, 24, hit, &entity, &polygon);
    EXPECT_EQ(far, polygon);
    EXPECT_EQ(0u, RenderedPixel(32, 24) & 0xFF0000u);
}

TEST_F(Projection, PickFollowsEditsMadeAfterAnEarlierPick) {
    const int32_t g = QOR_group_create("g");
    const int32_t p = Square(g, 10, 0, 0, 1, 255, 0, 0);
    double hit[3];
    int32_t entity = 0, polygon = 0;
    ASSERT_EQ(1, QOR_engine_2D_point_to_3D(32, 24, hit, &entity, &polygon));
    const double step[3] = {0, 5, 0}; // to the left, off the centre pixel
    QOR_group_move(g, step, 0);
    EXPECT_EQ(-1, QOR_engine_2D_point_to_3D(32, 24, hit, &entity, &polygon));
    EXPECT_EQ(1, QOR_engine_2D_point_to_3D(16, 24, hit, &entity, &polygon));
    EXPECT_EQ(p, polygon);
    QOR_polygon_delete(p);
    EXPECT_EQ(-1, QOR_engine_2D_point_to_3D(16, 24, hit, &entity, &polygon));
}

TEST_F(Projection, EdgeCodesAndNearPlaneCut) {
    struct Case {
        const char* what;
        double a[3], b[3];
        int32_t code;
    } const cases[] = {
        {"in view", {10, 5, 0}, {10, -5, 0}, 0},
        {"behind the eye", {-1, 0, 0}, {-5, 3, 3}, -1},
        {"before the near plane", {0.1, 0, 0}, {0.4, 0, 0}, -1},
        {"beside the window", {10, 40, 0}, {20, 80, 10}, 1},
        {"through the eye plane", {-10, 0, -1}, {10, 0, -1}, 0},
    };
    for (const Case& c : cases) {
        int32_t a2[2] = {}, b2[2] = {};
        EXPECT_EQ(c.code, QOR_engine_3D_edge_to_2D(c.a, c.b, a2, b2)) << c.what;
    }
    // The end behind the eye is replaced by the point where the segment meets the near plane
    // (depth 0.5, height -1: 64 pixels below the centre); the end in front stays where it
    // projects.
    const double a[3] = {-10, 0, -1}, b[3] = {10, 0, -1};
    int32_t a2[2], b2[2];
    ASSERT_EQ(0, QOR_engine_3D_edge_to_2D(a, b, a2, b2));
    int32_t bp[2];
    QOR_engine_3D_point_to_2D(b, bp);
    EXPECT_EQ(bp[0], b2[0]);
    EXPECT_EQ(bp[1], b2[1]);
    EXPECT_EQ(32, a2[0]);
    EXPECT_EQ(24 + 64, a2[1]);
}

TEST_F(Projection, PointOnPlaneUnderAPixel) {
    const double ground[4] = {0, 0, 1, 2}; // z = -2
    double p[3] = {};
    ASSERT_EQ(1, QOR_engine_2D_point_to_3D_point_on_plane(32, 40, ground, p));
    EXPECT_NEAR(-2, p[2], 1e-9);
    int32_t xy[2];
    EXPECT_EQ(0, QOR_engine_3D_point_to_2D(p, xy));
    EXPECT_EQ(32, xy[0]);
    EXPECT_EQ(40, xy[1]);
    const double above[4] = {0, 0, 1, -2}; // z = 2 is not seen below the horizon
    EXPECT_EQ(0, QOR_engine_2D_point_to_3D_point_on_plane(32, 40, above, p));
}
