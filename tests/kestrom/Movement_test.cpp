// Picking at screen points, edge clipping, screen-to-world movements, and the movement and
// collision tests through the picking tree.
#include "RenderScene.h"

#include <cmath>

namespace {

// Sends movements, screen points and edges through a scene of two parallel walls and checks what
// is hit, where, and what each function answers to bad input. The camera of RenderScene looks
// along +x with +y to its left, so x is the depth and the nearer wall hides the farther one. Both
// walls belong to one group, which lets a test exclude them or make them dynamic together.
// TearDown sets both ignore switches back to 0, so a test that stops halfway leaves neither on for
// the next.
class Movement : public RenderScene {
protected:
    void SetUp() override {
        RenderScene::SetUp();
        walls = QOR_group_create("walls");
        // Squares facing the camera (front towards -x) at depths 10 and 12, two units wide.
        wall = Square(walls, 10, 0, 0, 1, 255, 0, 0);
        farWall = Square(walls, 12, 0, 0, 1, 0, 255, 0);
    }
    void TearDown() override {
        QOR_engine_ignore_back_faced_polygons_for_collision_detection(0);
        QOR_engine_ignore_dynamic_objects_for_collision_detection(0);
        RenderScene::TearDown();
    }
    int32_t walls = 0, wall = 0, farWall = 0;
};

TEST_F(Movement, WallBlocksAMovementThroughItAndNotBesideIt) {
    // At z = 0.25 the path keeps off the square's centre, where its two triangles meet, and it
    // ends at 11, between the walls, so only the nearer one can be hit.
    const double from[3] = {5, 0, 0.25}, to[3] = {11, 0, 0.25};
    double hit[3] = {0, 0, 0};
    int32_t polygon = -1;
    EXPECT_EQ(0, QOR_engine_is_movement_possible(from, to, 0, hit, &polygon));
    EXPECT_EQ(wall, polygon);
    EXPECT_NEAR(10, hit[0], 1e-9);
    EXPECT_NEAR(0.25, hit[2], 1e-9);

    const double besideFrom[3] = {5, 3, 0}, besideTo[3] = {15, 3, 0};
    EXPECT_EQ(1, QOR_engine_is_movement_possible(besideFrom, besideTo, 0, hit, &polygon));
    // A clear movement sets the polygon to 0, so the handle from the hit above does not linger.
    EXPECT_EQ(0, polygon);
    const double shortTo[3] = {9.5, 0, 0};
    EXPECT_EQ(1, QOR_engine_is_movement_possible(from, shortTo, 0, nullptr, nullptr))
        << "stops before the wall";
    // The end of a movement counts as touching but its start does not; otherwise something that
    // had stopped at a wall could never move away from it.
    const double onWall[3] = {10, 0, 0.25};
    EXPECT_EQ(0, QOR_engine_is_movement_possible(from, onWall, 0, nullptr, nullptr)) << "touching at the end";
    EXPECT_EQ(1, QOR_engine_is_movement_possible(onWall, from, 0, nullptr, nullptr))
        << "leaving from the wall";
    EXPECT_EQ(1, QOR_engine_is_movement_possible(from, to, walls, nullptr, nullptr)) << "its own group";
}

TEST_F(Movement, BackFacesBlockUnlessIgnored) {
    // From behind both walls towards the camera: both are met from their backs.
    const double from[3] = {13, 0, 0}, to[3] = {5, 0, 0};
    const double front[3] = {5, 0, 0}, behind[3] = {11, 0, 0};
    int32_t polygon = 0;
    // Coming from x = 13, the far wall at 12 is met before the one at 10, so the nearest hit along
    // the movement is reported, not the one nearest the camera.
    EXPECT_EQ(0, QOR_engine_is_movement_possible(from, to, 0, nullptr, &polygon));
    EXPECT_EQ(farWall, polygon);
    QOR_engine_ignore_back_faced_polygons_for_collision_detection(1);
    EXPECT_EQ(1, QOR_engine_is_movement_possible(from, to, 0, nullptr, nullptr));
    EXPECT_EQ(0, QOR_engine_is_movement_possible(front, behind, 0, nullptr, &polygon))
        << "fronts still block";
    EXPECT_EQ(wall, polygon);
    EXPECT_EQ(0, QOR_engine_get_number_of_collisions(from, to, nullptr));
    QOR_engine_ignore_back_faced_polygons_for_collision_detection(0);
    EXPECT_EQ(2, QOR_engine_get_number_of_collisions(from, to, nullptr));
}

TEST_F(Movement, CountsCollisionsThroughTwoWalls) {
    struct Case {
        double toX;
        int32_t count;
    };
    const double from[3] = {5, 0, 0}; // through the squares' centres, on their triangles' shared edge
    // The path runs through the edge shared by two triangles, yet each wall counts once: ending at
    // 11 gives 1 and ending at 15 gives 2, not 2 and 4.
    for (const Case c : {Case{9, 0}, Case{11, 1}, Case{15, 2}}) {
        SCOPED_TRACE(c.toX);
        const double to[3] = {c.toX, 0, 0};
        double first[3] = {-1, -1, -1};
        EXPECT_EQ(c.count, QOR_engine_get_number_of_collisions(from, to, first));
        if (c.count > 0)
            EXPECT_NEAR(10, first[0], 1e-9);
        else
            EXPECT_EQ(-1, first[0]);
    }
    const double to[3] = {15, 0, 0};
    // The switch alone changes nothing for these walls; they drop out of the count only once their
    // group is made dynamic, and come back when the switch is off.
    QOR_engine_ignore_dynamic_objects_for_collision_detection(1);
    EXPECT_EQ(2, QOR_engine_get_number_of_collisions(from, to, nullptr)) << "static walls";
    ASSERT_EQ(1, QOR_group_set_dynamic(walls));
    EXPECT_EQ(0, QOR_engine_get_number_of_collisions(from, to, nullptr));
    EXPECT_EQ(1, QOR_engine_is_movement_possible(from, to, 0, nullptr, nullptr));
    QOR_engine_ignore_dynamic_objects_for_collision_detection(0);
    EXPECT_EQ(2, QOR_engine_get_number_of_collisions(from, to, nullptr));
}

TEST_F(Movement, BadArgumentsGiveMinusOne) {
    const double from[3] = {5, 0, 0}, to[3] = {15, 0, 0}, bad[3] = {NAN, 0, 0};
    // Refusals are -1, apart from 0 for blocked. Since -1 also counts as true in C, a caller must
    // compare the answer with 1.
    EXPECT_EQ(-1, QOR_engine_is_movement_possible(nullptr, to, 0, nullptr, nullptr));
    EXPECT_EQ(-1, QOR_engine_is_movement_possible(from, bad, 0, nullptr, nullptr));
    EXPECT_EQ(-1, QOR_engine_is_movement_possible(from, to, 0x7777, nullptr, nullptr));
    EXPECT_EQ(-1, QOR_engine_is_movement_possible(from, to, wall, nullptr, nullptr))
        << "a polygon is no group";
    EXPECT_EQ(-1, QOR_engine_get_number_of_collisions(from, nullptr, nullptr));
    EXPECT_EQ(-1, QOR_engine_is_movement_possible_camera_space(from, nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(1, QOR_engine_is_movement_possible(from, from, 0, nullptr, nullptr)) << "no movement";
}

TEST_F(Movement, CameraSpaceMovementsGoThroughTheCurrentCamera) {
    // Camera three units towards +y, looking along +x: camera (d, l, u) is world (d, l + 3, u).
    QOR_camera_set_location(camera, 0, 3, 0);
    // Sideways -3 in camera space is world y = -3 + 3 = 0, straight at the wall. The hit comes
    // back in camera space too, hence -3 below and not 0.
    const double from[3] = {5, -3, 0.5}, to[3] = {15, -3, 0.5};
    double hit[3] = {0, 0, 0};
    int32_t polygon = 0;
    EXPECT_EQ(0, QOR_engine_is_movement_possible_camera_space(from, to, 0, hit, &polygon));
    EXPECT_EQ(wall, polygon);
    EXPECT_NEAR(10, hit[0], 1e-9);
    EXPECT_NEAR(-3, hit[1], 1e-9);
    EXPECT_NEAR(0.5, hit[2], 1e-9);
    const double besideFrom[3] = {5, 0, 0}, besideTo[3] = {15, 0, 0};
    EXPECT_EQ(1, QOR_engine_is_movement_possible_camera_space(besideFrom, besideTo, 0, hit, &polygon));
    QOR_engine_close();
    EXPECT_EQ(-1, QOR_engine_is_movement_possible_camera_space(from, to, 0, nullptr, nullptr)) << "no camera";
}

TEST_F(Movement, ScreenPointPicksAgreeWithPointTo3D) {
    const int32_t other = QOR_group_create("other");
    // At depth 8 a unit is 32 / 8 = 4 pixels, so this square is centred 20 pixels left of and 8
    // above the middle, clear of the walls, and the grid of points meets more than one group.
    Square(other, 8, 5, 2, 1, 0, 0, 255);
    for (int32_t y = 0; y < kHeight; y += 3)
        for (int32_t x = 0; x < kWidth; x += 3) {
            double point[3];
            int32_t entity = 0, polygon = 0;
            QOR_engine_2D_point_to_3D(x, y, point, &entity, &polygon);
            ASSERT_EQ(entity, QOR_engine_get_object_at_point_2D(x, y)) << x << ", " << y;
            ASSERT_EQ(polygon, QOR_engine_get_polygon_at_point_2D(x, y)) << x << ", " << y;
        }
    EXPECT_EQ(walls, QOR_engine_get_object_at_point_2D(32, 24));
    EXPECT_EQ(wall, QOR_engine_get_polygon_at_point_2D(32, 24));
    EXPECT_EQ(0, QOR_engine_get_polygon_at_point_2D(1, 1));
    // One column left of the window and, below, one past its last column: both give 0, as empty
    // background does.
    EXPECT_EQ(0, QOR_engine_get_polygon_at_point_2D(-1, 24));
    EXPECT_EQ(0, QOR_engine_get_object_at_point_2D(kWidth, 24));
}

TEST_F(Movement, ClipEdgeCutsAtTheNearPlaneAndTheWindowEdges) {
    double a[3], b[3];
    // Along +y at depth 10 from the centre: the window's left edge is at y = 10.
    const double centre[3] = {10, 0, 0}, far[3] = {10, 100, 0};
    ASSERT_EQ(1, QOR_engine_clip_edge(centre, far, a, b));
    EXPECT_NEAR(0, a[1], 1e-9);
    EXPECT_NEAR(10, b[1], 1e-9);
    // From behind the eye: cut at the near plane, 0.5.
    const double behind[3] = {-5, 0, 0};
    ASSERT_EQ(1, QOR_engine_clip_edge(behind, centre, a, b));
    EXPECT_NEAR(0.5, a[0], 1e-9);
    EXPECT_NEAR(10, b[0], 1e-9);
    // Both ends lie left of the view, whose edge is at y = x: 20 against 10 and 30 against 20.
    // Nothing remains to draw, and the outputs must stay untouched, which the 42 shows.
    const double outside1[3] = {10, 20, 0}, outside2[3] = {20, 30, 0};
    a[0] = 42;
    EXPECT_EQ(0, QOR_engine_clip_edge(outside1, outside2, a, b));
    EXPECT_EQ(42, a[0]);
    EXPECT_EQ(-1, QOR_engine_clip_edge(nullptr, centre, a, b));
    QOR_engine_close();
    EXPECT_EQ(-1, QOR_engine_clip_edge(centre, far, a, b)) << "no camera";
}

TEST_F(Movement, ScreenMovementsTranslateIntoWorldMovements) {
    // At depth 10 a pixel is 10 / 32 units: 16 pixels right and 8 down.
    const double point[3] = {10, 0, 0};
    double move[3];
    // Right on the screen is -y and down is -z: 16 * 10 / 32 = 5 and 8 * 10 / 32 = 2.5, with the
    // depth kept.
    ASSERT_EQ(1, QOR_engine_translate_movement_on_screen_to_movement_in_world(point, move, 16, 8));
    EXPECT_NEAR(0, move[0], 1e-9);
    EXPECT_NEAR(-5, move[1], 1e-9);
    EXPECT_NEAR(-2.5, move[2], 1e-9);

    // Over the ground z = -2: the moved point stays on it and shows 6 pixels lower, 4 left.
    const double ground[3] = {10, 1, -2};
    int32_t before[2], after[2];
    ASSERT_EQ(0, QOR_engine_3D_point_to_2D(ground, before));
    // Here the depth may change: a ground point shown lower on the screen is nearer to the camera,
    // so x shrinks while z stays at -2.
    ASSERT_EQ(1, QOR_engine_translate_movement_on_screen_to_world(ground, move, -4, 6));
    EXPECT_EQ(0, move[2]);
    const double moved[3] = {ground[0] + move[0], ground[1] + move[1], ground[2] + move[2]};
    ASSERT_EQ(0, QOR_engine_3D_point_to_2D(moved, after));
    EXPECT_EQ(before[0] - 4, after[0]);
    EXPECT_EQ(before[1] + 6, after[1]);
    // Dragging the ground point above the horizon meets the ground nowhere.
    EXPECT_EQ(0, QOR_engine_translate_movement_on_screen_to_world(ground, move, 0, -30));
    const double behind[3] = {-10, 0, 0};
    EXPECT_EQ(0, QOR_engine_translate_movement_on_screen_to_movement_in_world(behind, move, 1, 1));
    EXPECT_EQ(0, QOR_engine_translate_movement_on_screen_to_movement_in_world(point, nullptr, 1, 1));
}

} // namespace
