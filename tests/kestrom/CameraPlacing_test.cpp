// The camera's angles, saved values, space conversions, matrix, projection settings and the
// screen-point aiming calls, checked against the axes and through the engine's own projection.
#include "RenderScene.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string>

namespace {

using Axes = std::array<std::array<double, 3>, 3>;

// Row 0 is the view direction, row 1 the left axis and row 2 the up axis. The tests below index
// the rows in this order.
Axes AxesOf(int32_t camera) {
    Axes a{};
    QOR_camera_get_axis_system(camera, a[0].data(), a[1].data(), a[2].data());
    return a;
}

double DotOf(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The dot products prove unit length and right angles, but a mirrored set of axes would pass them
// too. The cross product at the end rules that out: view (1, 0, 0) and left (0, 1, 0) must give up
// (0, 0, 1), not (0, 0, -1).
void ExpectOrthonormal(const Axes& a) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(i == j ? 1.0 : 0.0, DotOf(a[i], a[j]), 1e-12) << i << ", " << j;
    // Right-handed: view x left = up.
    const std::array<double, 3> up{a[0][1] * a[1][2] - a[0][2] * a[1][1],
                                   a[0][2] * a[1][0] - a[0][0] * a[1][2],
                                   a[0][0] * a[1][1] - a[0][1] * a[1][0]};
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(up[k], a[2][k], 1e-12);
}

} // namespace

using CameraPlacing = RenderScene;

// Each angle set alone moves the axes as the axis system says: heading from +x towards +y,
// tilt raising the view, bank leaning up to the right; and each reads back as set.
TEST_F(CameraPlacing, AnglesTurnTheAxesAsTheAxisSystemSays) {
    constexpr double r = 0.70710678118654752; // cos 45
    struct Case {
        const char* what;
        double head, tilt, bank;
        std::array<double, 3> view, up;
    };
    // The last row shows how the angles combine: head 90 looks along +y, tilt 45 raises the view
    // to (0, r, r), and bank 90 swings the up axis to the camera's right, which is +x for this
    // heading. At tilt -90 the view has no level part, so the heading can no longer be read from
    // it; the up axis, (1, 0, 0), still shows it.
    const Case cases[] = {
        {"level", 0, 0, 0, {1, 0, 0}, {0, 0, 1}},
        {"head 90 looks along +y", 90, 0, 0, {0, 1, 0}, {0, 0, 1}},
        {"head 180", 180, 0, 0, {-1, 0, 0}, {0, 0, 1}},
        {"tilt 45 looks up", 0, 45, 0, {r, 0, r}, {-r, 0, r}},
        {"tilt -90 looks down", 0, -90, 0, {0, 0, -1}, {1, 0, 0}},
        {"bank 90 leans up to the right", 0, 0, 90, {1, 0, 0}, {0, -1, 0}},
        {"all three", 90, 45, 90, {0, r, r}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one camera, so the pose left by the last one is cleared before the
        // angles are set.
        QOR_camera_set_direction(camera, 1, 0, 0);
        QOR_camera_set_head_angle(camera, c.head);
        QOR_camera_set_tilt(camera, c.tilt);
        QOR_camera_set_bank(camera, c.bank);
        const Axes a = AxesOf(camera);
        ExpectOrthonormal(a);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(c.view[k], a[0][k], 1e-12);
            EXPECT_NEAR(c.up[k], a[2][k], 1e-12);
        }
        EXPECT_NEAR(c.head, QOR_camera_get_head_angle(camera), 1e-9);
        EXPECT_NEAR(c.tilt, QOR_camera_get_tilt(camera), 1e-9);
        EXPECT_NEAR(c.bank, QOR_camera_get_bank(camera), 1e-9);
    }
}

// Set then get for many combinations; each setter keeps the other two angles; modifying adds up
// (wrapping at 180, the tilt kept at 90).
TEST_F(CameraPlacing, AnglesSetGetAndModifyAddUp) {
    // The camera is not reset between combinations, so each setter has to replace whatever the
    // previous round left. Heading 180 must come back as 180 and not as -180, which names the same
    // direction. Tilt stops at 89 because straight up the heading and the bank turn about the same
    // axis.
    for (const double head : {-170.0, -45.0, 0.0, 30.0, 135.0, 180.0})
        for (const double tilt : {-80.0, -10.0, 0.0, 25.0, 89.0})
            for (const double bank : {-120.0, 0.0, 15.0, 179.0}) {
                SCOPED_TRACE(std::to_string(head) + " " + std::to_string(tilt) + " " + std::to_string(bank));
                // A setter answers with the resulting angle, so its result and the getters further
                // down are checked against the same value.
                EXPECT_NEAR(head, QOR_camera_set_head_angle(camera, head), 1e-9);
                EXPECT_NEAR(tilt, QOR_camera_set_tilt(camera, tilt), 1e-9);
                EXPECT_NEAR(bank, QOR_camera_set_bank(camera, bank), 1e-9);
                EXPECT_NEAR(head, QOR_camera_get_head_angle(camera), 1e-9);
                EXPECT_NEAR(tilt, QOR_camera_get_tilt(camera), 1e-9);
                EXPECT_NEAR(bank, QOR_camera_get_bank(camera), 1e-9);
                ExpectOrthonormal(AxesOf(camera));
            }
    QOR_camera_set_head_angle(camera, 10);
    QOR_camera_set_tilt(camera, 5);
    QOR_camera_set_bank(camera, -20);
    EXPECT_NEAR(30, QOR_camera_modify_head_angle(camera, 20), 1e-9);
    EXPECT_NEAR(50, QOR_camera_modify_head_angle(camera, 20), 1e-9);
    // 50 + 140 = 190 lies past the end of the range and comes back as 190 - 360 = -170.
    EXPECT_NEAR(-170, QOR_camera_modify_head_angle(camera, 140), 1e-9);
    EXPECT_NEAR(35, QOR_camera_modify_tilt(camera, 30), 1e-9);
    EXPECT_NEAR(20, QOR_camera_modify_tilt(camera, -15), 1e-9);
    EXPECT_NEAR(-5, QOR_camera_modify_bank(camera, 15), 1e-9);
    // -5 - 170 = -175 is still inside the range, so nothing wraps here.
    EXPECT_NEAR(-175, QOR_camera_modify_bank(camera, -170), 1e-9);
    // The bank was changed last, and the heading and tilt must still hold the values their own
    // calls left.
    EXPECT_NEAR(-170, QOR_camera_get_head_angle(camera), 1e-9);
    EXPECT_NEAR(20, QOR_camera_get_tilt(camera), 1e-9);
    // 20 + 100 = 120 would tip the camera over onto its back. Tilt is held at 90 instead of
    // wrapping as heading and bank do.
    EXPECT_NEAR(90, QOR_camera_modify_tilt(camera, 100), 1e-9) << "kept at straight up";
    QOR_camera_set_tilt(camera, 20);
    // A value that is not finite changes nothing; a bad handle answers 0.
    EXPECT_NEAR(20, QOR_camera_set_tilt(camera, NAN), 1e-9);
    // The 0 is an answer for a missing camera, but it is also a valid angle, so a caller cannot
    // tell the two apart by the result alone.
    EXPECT_EQ(0, QOR_camera_set_tilt(camera + 1000, 10));
    EXPECT_EQ(0, QOR_camera_get_bank(0));
}

// Turning the camera with the rotate calls is read back by the angles.
TEST_F(CameraPlacing, AnglesFollowTheRotations) {
    // The turns come in the order heading, tilt, bank, the last two about the camera's own axes,
    // so each angle reads back as its own turn. In another order the turns would mix and the three
    // numbers would differ from the ones passed in.
    QOR_camera_rotate_z(camera, 40, 0);
    EXPECT_NEAR(40, QOR_camera_get_head_angle(camera), 1e-9);
    QOR_camera_rotate_y(camera, -25, 1); // about its own left axis: minus raises the view
    EXPECT_NEAR(25, QOR_camera_get_tilt(camera), 1e-9);
    QOR_camera_rotate_x(camera, 30, 1); // about its own view axis
    EXPECT_NEAR(30, QOR_camera_get_bank(camera), 1e-9);
    EXPECT_NEAR(40, QOR_camera_get_head_angle(camera), 1e-9);
    EXPECT_NEAR(25, QOR_camera_get_tilt(camera), 1e-9);
}

TEST_F(CameraPlacing, FocusAndZoomAreOneLens) {
    // The expected pairs follow zoom = 2 * atan(18 / focus), in degrees. Focus 18 gives 2 *
    // atan(1) = 90, and focus 36 gives 2 * atan(0.5), about 53.13.
    EXPECT_NEAR(18, QOR_camera_set_focus(camera, 18), 1e-9);
    EXPECT_NEAR(90, QOR_camera_get_zoom(camera), 1e-9);
    EXPECT_NEAR(36, QOR_camera_modify_focus(camera, 18), 1e-9);
    EXPECT_NEAR(2 * std::atan(0.5) * 180 / M_PI, QOR_camera_get_zoom(camera), 1e-9);
    // A refused focus answers with the value still in force, here the 36 from the call before.
    EXPECT_NEAR(36, QOR_camera_set_focus(camera, -3), 1e-9) << "refused";
    QOR_camera_set_zoom(camera, 60);
    EXPECT_NEAR(75, QOR_camera_modify_zoom(camera, 15), 1e-12);
    // 75 + 120 = 195 is not cut down to a limit, as a tilt would be: the whole change is dropped
    // and 75 stays.
    EXPECT_NEAR(75, QOR_camera_modify_zoom(camera, 120), 1e-12) << "a sum of 195 is refused";
    // Changing the focus by 0 reads it without altering it. Zoom 75 must show up as 18 / tan(37.5
    // degrees), about 23.46, which proves that setting the zoom moved the focus too.
    EXPECT_NEAR(18 / std::tan(37.5 * M_PI / 180), QOR_camera_modify_focus(camera, 0), 1e-9);
}

TEST_F(CameraPlacing, SpaceConversionsRoundTripAndMatchTheMatrix) {
    // An uneven location and three angles that are not multiples of 90 keep rows, columns and
    // signs from being swapped unnoticed, as could happen with a level camera at the origin.
    QOR_camera_set_location(camera, 3.5, -2, 7.25);
    QOR_camera_set_head_angle(camera, 33);
    QOR_camera_set_tilt(camera, -12);
    QOR_camera_set_bank(camera, 71);
    double matrix[16], inverse[16];
    ASSERT_EQ(1, QOR_camera_get_transformation_matrix(camera, matrix, inverse, 16));
    const double points[][3] = {{0, 0, 0}, {1, 2, 3}, {-1e3, 5e2, 1e-3}, {123.456, -789.012, 3.5}};
    for (const auto& p : points) {
        double c[3], w[3];
        ASSERT_EQ(1, QOR_camera_convert_point_to_camera_space(camera, p, c));
        ASSERT_EQ(1, QOR_camera_convert_point_to_world_space(camera, c, w));
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(p[k], w[k], 1e-9);
            // The matrix is stored row by row: row k holds three factors for x, y and z, and its
            // fourth element, at 4 * k + 3, is the shift. The inverse has the same layout and
            // leads from camera space back to the world.
            EXPECT_NEAR(c[k],
                        matrix[4 * k] * p[0] + matrix[4 * k + 1] * p[1] + matrix[4 * k + 2] * p[2] +
                            matrix[4 * k + 3],
                        1e-9);
            EXPECT_NEAR(p[k],
                        inverse[4 * k] * c[0] + inverse[4 * k + 1] * c[1] + inverse[4 * k + 2] * c[2] +
                            inverse[4 * k + 3],
                        1e-9);
        }
    }
    // Camera space is the one the picture shows: depth, left, up.
    const double ahead[3] = {10, 0, 0};
    double at[3];
    QOR_camera_convert_point_to_world_space(camera, ahead, at);
    double dir[3];
    QOR_camera_get_direction1(camera, dir);
    double eye[3];
    QOR_camera_get_location1(camera, eye);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(eye[k] + 10 * dir[k], at[k], 1e-9);
    // The same array in and out works.
    double same[3] = {1, 2, 3};
    QOR_camera_convert_point_to_camera_space(camera, same, same);
    QOR_camera_convert_point_to_world_space(camera, same, same);
    EXPECT_NEAR(2, same[1], 1e-9);
}

// The matrix is written only where the caller gave room for all of it.
TEST_F(CameraPlacing, MatrixNeverWritesPastTheCountGiven) {
    // The array is four elements longer than a matrix, and the mark -7 in all of them shows which
    // ones a call wrote.
    double guard[20];
    for (double& g : guard)
        g = -7;
    // One element too few refuses the call as a whole: the first 15 must not be filled either.
    EXPECT_EQ(0, QOR_camera_get_transformation_matrix(camera, guard, guard, 15));
    for (const double g : guard)
        EXPECT_EQ(-7, g);
    // The inverse is optional, so a null pointer for it is accepted and the matrix is still
    // written.
    EXPECT_EQ(1, QOR_camera_get_transformation_matrix(camera, guard, nullptr, 16));
    for (int k = 16; k < 20; ++k)
        EXPECT_EQ(-7, guard[k]);
    // The last element of the bottom row is 1, so the matrix was written up to its end and no
    // further.
    EXPECT_EQ(1, guard[15]);
    EXPECT_EQ(0, QOR_camera_get_transformation_matrix(0, guard, guard, 16));
}

TEST_F(CameraPlacing, SavedValuesRecreateAndResetACamera) {
    QOR_camera_set_location(camera, 1, 2, 3);
    QOR_camera_set_head_angle(camera, 20);
    QOR_camera_set_tilt(camera, 10);
    QOR_camera_set_bank(camera, -5);
    QOR_camera_set_zoom(camera, 50);
    QOR_camera_set_distance_from_eye(camera, 0.25);
    QOR_camera_set_parallel_projection(camera, 12, 9);
    // A saved camera takes 32 integers. The extra one at index 32 holds a mark that saving must
    // leave alone.
    int32_t values[33];
    values[32] = 4242;
    EXPECT_EQ(0, QOR_camera_save(camera, values, 31));
    ASSERT_EQ(1, QOR_camera_save(camera, values, 32));
    EXPECT_EQ(4242, values[32]);
    // The first integer identifies the layout. Another number there makes the array unusable, as
    // the end of this test shows.
    EXPECT_EQ(1, values[0]);
    double zoom;
    // Each double spans two of the integers, so the zoom covers the indices 25 and 26. Copying its
    // bytes avoids reading a double through an integer pointer, at an index that may not be
    // aligned for one.
    std::memcpy(&zoom, values + 25, sizeof zoom);
    EXPECT_EQ(50, zoom);

    const int32_t copy = QOR_camera_recreate("copy", values, 32);
    ASSERT_NE(0, copy);
    char name[16];
    ASSERT_EQ(1, QOR_camera_get_name(copy, name, sizeof name));
    EXPECT_STREQ("copy", name);
    const Axes a = AxesOf(camera), b = AxesOf(copy);
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(a[i][k], b[i][k], 1e-15);
    EXPECT_EQ(0, QOR_camera_is_perspective_projection(copy));
    EXPECT_EQ(12, QOR_camera_get_parallel_projection_width(copy));
    EXPECT_EQ(9, QOR_camera_get_parallel_projection_height(copy));
    EXPECT_EQ(0.25, QOR_camera_get_distance_from_eye(copy));

    // Back onto a moved camera.
    QOR_camera_set_location(camera, 9, 9, 9);
    QOR_camera_set_perspective_projection(camera);
    QOR_camera_set_zoom(camera, 100);
    ASSERT_EQ(1, QOR_camera_set_values(camera, values, 32));
    double eye[3];
    QOR_camera_get_location1(camera, eye);
    EXPECT_EQ(2, eye[1]);
    EXPECT_EQ(50, QOR_camera_get_zoom(camera));
    EXPECT_EQ(0, QOR_camera_is_perspective_projection(camera));

    // Bad arrays change nothing and make nothing.
    struct Bad {
        const char* what;
        // The index counts integers, not doubles: the damaged value replaces the integers at this
        // index and the next.
        int at;
        double value;
    };
    const Bad bads[] = {{"zoom 180", 25, 180},
                        {"zoom NaN", 25, NAN},
                        {"distance 0", 27, 0},
                        {"view zero x", 7, 0},
                        {"location infinite", 1, INFINITY}};
    for (const Bad& bad : bads) {
        SCOPED_TRACE(bad.what);
        int32_t broken[32];
        std::memcpy(broken, values, sizeof broken);
        std::memcpy(broken + bad.at, &bad.value, sizeof bad.value);
        // A zero x alone would leave a usable direction, because the saved heading of 20 and tilt
        // of 10 give y and z parts too. Clearing the other two as well leaves no direction at all,
        // which has to be refused.
        if (bad.at == 7) { // the whole view direction zero
            std::memcpy(broken + 9, &bad.value, sizeof bad.value);
            std::memcpy(broken + 11, &bad.value, sizeof bad.value);
        }
        const int32_t before = QOR_camera_get_first_camera();
        EXPECT_EQ(0, QOR_camera_recreate("bad", broken, 32));
        EXPECT_EQ(0, QOR_camera_set_values(copy, broken, 32));
        // Recreating must fail without leaving a camera behind: the list still starts with the
        // same one, and the lookup by name below finds none called "bad".
        EXPECT_EQ(before, QOR_camera_get_first_camera());
        EXPECT_EQ(0, QOR_camera_get_using_name("bad"));
    }
    int32_t other[32];
    std::memcpy(other, values, sizeof other);
    other[0] = 2;
    EXPECT_EQ(0, QOR_camera_recreate("bad", other, 32)) << "another layout";
    EXPECT_EQ(0, QOR_camera_recreate("bad", values, 31)) << "short";
}

TEST_F(CameraPlacing, NamesDefaultDeleteAllAndSize) {
    char name[8];
    // Room for 3 characters holds two letters and the terminator, so a long name is cut and still
    // ends properly.
    ASSERT_EQ(1, QOR_camera_get_name(camera, name, 3));
    EXPECT_STREQ("vi", name);
    // On a bad handle the buffer is emptied, so a caller who ignores the result does not read the
    // old "vi".
    EXPECT_EQ(0, QOR_camera_get_name(0, name, sizeof name));
    EXPECT_STREQ("", name);
    EXPECT_EQ(camera, QOR_camera_get_default_camera());
    EXPECT_EQ(kWidth, QOR_camera_get_width(camera));
    EXPECT_EQ(kHeight, QOR_camera_get_height(camera));
    const int32_t other = QOR_camera_create("other");
    EXPECT_EQ(0, QOR_camera_get_width(other)) << "no surface yet";
    ASSERT_EQ(1, OpenWindow(0x7001, 20, 10));
    // The size belongs to the surface a camera was rendered on, so the new camera has none until
    // this call and takes 20 by 10 from it.
    QOR_engine_render_on_bitmap(0x7001, other);
    EXPECT_EQ(20, QOR_camera_get_width(other));
    EXPECT_EQ(10, QOR_camera_get_height(other));
    QOR_engine_release_window(0x7001);
    EXPECT_EQ(0, QOR_camera_get_width(other)) << "its window is gone";
    // The result counts the deleted cameras: the fixture's and the one made here. First, current
    // and default must then all answer 0 and not a handle that no longer exists.
    EXPECT_EQ(2, QOR_camera_delete_all());
    EXPECT_EQ(0, QOR_camera_get_first_camera());
    EXPECT_EQ(0, QOR_camera_get_current());
    EXPECT_EQ(0, QOR_camera_get_default_camera());
}

// Pointing at a pixel brings what it showed to the centre of the picture.
TEST_F(CameraPlacing, PointAt2DBringsThePixelsPointToTheCentre) {
    QOR_camera_set_location(camera, 1, -2, 0.5);
    QOR_camera_set_head_angle(camera, 15);
    QOR_camera_set_tilt(camera, 5);
    for (const auto& px : {std::array<int32_t, 2>{3, 4}, {60, 40}, {32, 24}, {10, 45}}) {
        SCOPED_TRACE(std::to_string(px[0]) + ", " + std::to_string(px[1]));
        // The plane is given by its factors and shift: 1 * x + 0 * y + 0 * z - 20 = 0 is x = 20.
        const double plane[4] = {1, 0, 0, -20}; // x = 20, in front
        double target[3];
        // The point behind the pixel has to be found before the camera turns, since afterwards the
        // same pixel shows something else. The pose is not reset in the loop, so each pixel starts
        // from the view the previous one left.
        ASSERT_EQ(1, QOR_engine_2D_point_to_3D_point_on_plane(px[0], px[1], plane, target));
        ASSERT_EQ(1, QOR_camera_point_at_2D(camera, px[0], px[1]));
        EXPECT_NEAR(0, QOR_camera_get_bank(camera), 1e-9) << "kept upright";
        int32_t xy[2];
        // The centre is the corner of four pixels: the point lands on one of them.
        EXPECT_EQ(0, QOR_engine_3D_point_to_2D(target, xy));
        // For a width of 64 the centre lies between pixels 31 and 32, and 2 * x + 1 - 64 gives -1
        // and 1 for them. Any other pixel gives at least 3 in size.
        EXPECT_LE(std::abs(xy[0] * 2 + 1 - kWidth), 1);
        EXPECT_LE(std::abs(xy[1] * 2 + 1 - kHeight), 1);
        double c[3];
        QOR_camera_convert_point_to_camera_space(camera, target, c);
        // This is stricter than the pixel check: no offset to the left or up means that the point
        // lies on the view axis itself.
        EXPECT_NEAR(0, c[1], 1e-9);
        EXPECT_NEAR(0, c[2], 1e-9);
    }
    // This camera was never rendered, so it has no picture size that a pixel could refer to.
    const int32_t lonely = QOR_camera_create("lonely");
    EXPECT_EQ(0, QOR_camera_point_at_2D(lonely, 1, 1)) << "no surface";
}

// Moving towards a pixel keeps what it shows on it, and gets nearer by the distance.
TEST_F(CameraPlacing, MoveTowardPoint2DKeepsThePixelsPointOnIt) {
    const double plane[4] = {1, 0, 0, -20};
    double target[3];
    // The target lies on the ray through pixel (50, 10). The camera moves along that ray without
    // turning, so the distance shrinks by exactly the 3 moved and the target stays on the same
    // pixel.
    ASSERT_EQ(1, QOR_engine_2D_point_to_3D_point_on_plane(50, 10, plane, target));
    double before[3], after[3];
    QOR_camera_get_location1(camera, before);
    ASSERT_EQ(1, QOR_camera_move_toward_point_2D(camera, 50, 10, 3));
    QOR_camera_get_location1(camera, after);
    const auto distance = [&](const double* a) {
        return std::sqrt((a[0] - target[0]) * (a[0] - target[0]) + (a[1] - target[1]) * (a[1] - target[1]) +
                         (a[2] - target[2]) * (a[2] - target[2]));
    };
    EXPECT_NEAR(distance(before) - 3, distance(after), 1e-9);
    int32_t xy[2];
    QOR_engine_3D_point_to_2D(target, xy);
    EXPECT_EQ(50, xy[0]);
    EXPECT_EQ(10, xy[1]);
    // A distance that is not finite is refused.
    EXPECT_EQ(0, QOR_camera_move_toward_point_2D(camera, 50, 10, NAN));
}

// The location that fits a rectangle: from there the rectangle's middle is the picture's middle
// and the corners of the rectangle, at the depth of what it shows, land inside the picture, one
// pair of sides on the picture's edges.
TEST_F(CameraPlacing, FitRectangleShowsTheRectangleFillingThePicture) {
    const int32_t g = QOR_group_create("wall");
    Square(g, 12, 0, 0, 20, 200, 0, 0); // a wall at depth 12 filling the view
    struct Case {
        int32_t left, top, right, bottom;
    };
    // The rectangles cover both ways to fit. In a 64 by 48 picture the first takes 16 of 64
    // columns and 11 of 48 rows, so its width decides; the second takes 8 columns and 36 rows, so
    // its height does. The third is the whole picture.
    for (const Case& r :
         {Case{10, 10, 25, 20}, Case{40, 5, 47, 40}, Case{0, 0, 63, 47}, Case{30, 20, 33, 27}}) {
        SCOPED_TRACE(std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) +
                     " " + std::to_string(r.bottom));
        // The previous round moved the camera. The corner points below must be taken from the
        // starting place, or they would belong to another view.
        QOR_camera_set_location(camera, 0, 0, 0);
        const double plane[4] = {1, 0, 0, -12};
        std::array<std::array<double, 3>, 5> points{};
        const int32_t xs[5] = {r.left, r.right, r.left, r.right, 0},
                      ys[5] = {r.top, r.top, r.bottom, r.bottom, 0};
        for (int k = 0; k < 4; ++k)
            ASSERT_EQ(1, QOR_engine_2D_point_to_3D_point_on_plane(xs[k], ys[k], plane, points[k].data()));
        // Corners 0 and 3 are opposite each other, so their average is the middle of the rectangle
        // on the wall. It fills the fifth slot, which the loop above leaves out.
        for (int k = 0; k < 3; ++k)
            points[4][k] = (points[0][k] + points[3][k]) / 2;
        double location[3];
        ASSERT_EQ(
            1, QOR_camera_get_location_to_fit_rectangle(camera, r.left, r.top, r.right, r.bottom, location));
        // Only the location changes; the camera keeps its direction, so the fit comes from moving
        // it sideways and nearer, not from turning or zooming.
        QOR_camera_set_location1(camera, location);
        int32_t xy[2];
        // The bounds start the wrong way round, so the first corner replaces all four of them.
        int32_t minX = kWidth, maxX = -1, minY = kHeight, maxY = -1;
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(0, QOR_engine_3D_point_to_2D(points[k].data(), xy)) << "corner " << k << " inside";
            minX = std::min(minX, xy[0]);
            maxX = std::max(maxX, xy[0]);
            minY = std::min(minY, xy[1]);
            maxY = std::max(maxY, xy[1]);
        }
        // The tighter side spans the picture: the corners' pixel centres lie half a rectangle
        // pixel (at most three picture pixels here) inside its edges.
        EXPECT_TRUE((minX <= 3 && maxX >= kWidth - 4) || (minY <= 3 && maxY >= kHeight - 4))
            << minX << ".." << maxX << ", " << minY << ".." << maxY;
        double c[3];
        QOR_camera_convert_point_to_camera_space(camera, points[4].data(), c);
        // The tolerance is half a picture pixel at the point's depth. With 64 columns and a view
        // 90 degrees wide, the picture spans twice the depth, so one pixel is depth / 32 across.
        EXPECT_NEAR(0, c[1], 0.5 * c[0] / 32);
        EXPECT_NEAR(0, c[2], 0.5 * c[0] / 32);
    }
    double location[3];
    EXPECT_EQ(0, QOR_camera_get_location_to_fit_rectangle(camera, 20, 10, 10, 20, location)) << "reversed";
    EXPECT_EQ(0, QOR_camera_get_location_to_fit_rectangle(camera, 70, 10, 80, 20, location))
        << "off the surface";
}

TEST_F(CameraPlacing, FitRectangleWithNothingInFrontFails) {
    double location[3] = {5, 5, 5};
    EXPECT_EQ(0, QOR_camera_get_location_to_fit_rectangle(camera, 10, 10, 20, 20, location));
    // A failed call must leave the caller's array as it was, so the 5 put in before is still
    // there.
    EXPECT_EQ(5, location[0]);
}
