// The preview's orbit camera: drags turn and zoom it, angles wrap, the cursor wraps at the
// screen's edges, and Update places the engine camera on the orbit.
#include "engine/Qor.h"
#include "simplify/CameraSurfSim.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A 1000 x 800 screen whose cursor the test moves.
class CameraSurfSimTest : public ::testing::Test {
protected:
    // Closing the engine first drops any world a previous test left open. The callbacks capture
    // this and read the cursor when called, so a test moves the mouse simply by assigning to it.
    void SetUp() override {
        QOR_engine_close();
        cam.lngSceneCamera = QOR_camera_create("camSurfSim");
        QOR_camera_set_zoom(cam.lngSceneCamera, 50);
        cam.SetCursor({[this] { return cursor; },
                       [this](const QPoint& p) {
                           // The jump is written back as well as logged, so the camera's next read
                           // finds the cursor where it was put.
                           cursor = p;
                           jumps.push_back(p);
                       },
                       [] { return QSize(1000, 800); }});
    }
    void TearDown() override { QOR_engine_close(); }

    // A drag with the button from the cursor's place to (x, y) in one step.
    void Drag(int16_t button, int x, int y) {
        // The position arguments start at 0 because the camera takes the mouse position from the
        // cursor callback and writes it into them. MouseDown has to come before the cursor moves,
        // since it fixes the point the step is measured from.
        int16_t shift = 0;
        float fx = 0, fy = 0;
        cam.MouseDown(button, shift, fx, fy);
        cursor = QPoint(x, y);
        cam.MouseMove(button, shift, fx, fy);
    }

    CameraSurfSim cam;
    QPoint cursor{500, 400};
    // Positions the camera itself asked for, in order; the test's own assignments to cursor are
    // not logged.
    std::vector<QPoint> jumps;
};

TEST_F(CameraSurfSimTest, DragsTurnAndZoomTheOrbit) {
    struct Case {
        const char* drag;
        int16_t button;
        float sensitivity;
        double scale; // DragScale
        int x, y;
        double azimuth, elevation, radius;
    };
    // A left drag turns by 0.01 radians per pixel: 100 pixels right take the azimuth from 3 to 2,
    // 100 down take the elevation from 1 to 2. A right drag changes the radius by 2 per pixel
    // times sensitivity times scale: 10 * 2 * 2 * 0.001 = 0.04 gives 500.04. The scale leaves
    // turning alone, and other button values do nothing.
    const Case cases[] = {
        {"left, 100 pixels right", 1, 1, 1, 600, 400, 2, 1, 500},
        {"left, 100 pixels down", 1, 1, 1, 500, 500, 3, 2, 500},
        {"right, 10 pixels down", 2, 1, 1, 500, 410, 3, 1, 520},
        {"right, sensitivity 2", 2, 2, 1, 500, 410, 3, 1, 540},
        {"right, 10 pixels up", 2, 1, 1, 500, 390, 3, 1, 480},
        {"right, scaled for a small model", 2, 2, 0.001, 500, 410, 3, 1, 500.04},
        {"left, scaled for a small model", 1, 1, 0.001, 600, 400, 2, 1, 500},
        {"middle", 4, 1, 1, 600, 500, 3, 1, 500},
        {"left and right", 3, 1, 1, 600, 500, 3, 1, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drag);
        // The cases share one camera, so the orbit, both factors and the cursor are set again
        // before each drag.
        cam.Initialize(500, 3, 1);
        cam.CamSensitivity = c.sensitivity;
        cam.DragScale = c.scale;
        cursor = QPoint(500, 400);
        Drag(c.button, c.x, c.y);
        EXPECT_NEAR(c.azimuth, cam.Azimuth(), 1e-12);
        EXPECT_NEAR(c.elevation, cam.Elevation(), 1e-12);
        EXPECT_NEAR(c.radius, cam.dblViewingDistance, 1e-9);
        // The next step measures from here.
        EXPECT_EQ(c.x, cam.LastMouseX());
        EXPECT_EQ(c.y, cam.LastMouseY());
    }
}

// The sphere around the box touches the picture's tighter sides: its radius over the distance is
// the sine of the half angle there.
TEST(CameraSurfSimFraming, TheSphereAroundTheBoxFillsThePictureAlongItsTighterSide) {
    constexpr double kDegree = 3.14159265358979 / 180;
    struct Case {
        const char* name;
        std::array<double, 6> box;
        double zoom, width, height;
        double halfAngle; // degrees, 0: nothing to frame
    };
    // The zoom is the full angle across the width. At 400 x 200 the half angle up and down is
    // atan(tan 45° * 200 / 400), about 26.6 degrees, which is less than 45 and so decides the
    // radius.
    const double wide = std::atan(std::tan(45 * kDegree) * 0.5) / kDegree;
    const Case cases[] = {
        {"a cube in a square picture", {-1, -1, -1, 1, 1, 1}, 90, 400, 400, 45},
        {"a wide picture frames by its height", {-1, -1, -1, 1, 1, 1}, 90, 400, 200, wide},
        {"a tall picture frames by its width", {-1, -1, -1, 1, 1, 1}, 90, 200, 400, 45},
        {"a scan 0.15 across, far from the origin", {1000, 2000, 5, 1000.15, 2000.1, 5.05}, 50, 400, 400, 25},
        {"a building", {-4000, -3000, 0, 4000, 3000, 900}, 50, 400, 400, 25},
        {"a point", {3, 3, 3, 3, 3, 3}, 50, 400, 400, 0},
        {"no picture", {-1, -1, -1, 1, 1, 1}, 50, 0, 400, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double radius = CameraSurfSim::FramingRadius(c.box.data(), c.zoom, c.width, c.height);
        // Exactly 0 is the answer when there is nothing to frame. It has to be handled here, as
        // the ratio below would divide by it.
        if (c.halfAngle == 0) {
            EXPECT_EQ(0, radius);
            continue;
        }
        // The box holds the three minima, then the three maxima. Half its diagonal is the sphere's
        // radius: for the cube sqrt(12) / 2 = 1.732, so at 45 degrees the distance is 1.732 /
        // 0.7071 = 2.449.
        const double d[3] = {c.box[3] - c.box[0], c.box[4] - c.box[1], c.box[5] - c.box[2]};
        const double sphere = 0.5 * std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        EXPECT_NEAR(std::sin(c.halfAngle * kDegree), sphere / radius, 1e-12);
    }
}

// At sensitivity and scale 1, 300 pixels up would take 600 from a radius of 5. The result must be
// the limit itself, not a negative distance.
TEST_F(CameraSurfSimTest, TheRadiusStopsAtItsMinimum) {
    cam.Initialize(5, 0, 0);
    Drag(2, 500, 100);
    EXPECT_EQ(CameraSurfSim::MinViewingDistance, cam.dblViewingDistance);
}

TEST_F(CameraSurfSimTest, AnglesWrapIntoOneTurn) {
    const double twoPi = CameraSurfSim::TwoPi;
    struct Case {
        double azimuth, elevation;
        int dx, dy;
        double wrappedAzimuth, wrappedElevation;
    };
    // With 0.01 radians per pixel, 6.2 + 0.1 = 6.3 passes a full turn and comes back as about
    // 0.017, while 0 - 0.1 comes back just under a full turn. The elevation wraps in the same way
    // and does not stop at the poles.
    const Case cases[] = {
        {6.2, 1, -10, 0, 6.3 - twoPi, 1},
        {0, 1, 10, 0, twoPi - 0.1, 1},
        {1, 6.2, 0, 10, 1, 6.3 - twoPi},
        {1, 0, 0, -10, 1, twoPi - 0.1},
    };
    for (const Case& c : cases) {
        cam.Initialize(500, c.azimuth, c.elevation);
        cursor = QPoint(500, 400);
        Drag(1, 500 + c.dx, 400 + c.dy);
        EXPECT_NEAR(c.wrappedAzimuth, cam.Azimuth(), 1e-12);
        EXPECT_NEAR(c.wrappedElevation, cam.Elevation(), 1e-12);
    }
    // The roll is capped, not wrapped: 2.0 lies within one turn, yet a left drag brings it down to
    // 1.57.
    cam.RollAngle = 2.0;
    Drag(1, 500, 400);
    EXPECT_EQ(1.57, cam.RollAngle);
}

TEST_F(CameraSurfSimTest, TheCursorWrapsNearTheScreenEdgesWithoutTurningTheView) {
    struct Case {
        const char* edge;
        QPoint at, landing;
    };
    // A cursor 10 pixels from an edge jumps to 11 pixels from the opposite one (800 - 11 = 789,
    // 1000 - 11 = 989). That is one pixel further in than the positions that set off a jump here.
    // In a corner only one coordinate changes.
    const Case cases[] = {
        {"bottom", {500, 790}, {500, 11}},
        {"top", {500, 10}, {500, 789}},
        {"right", {990, 400}, {11, 400}},
        {"left", {10, 400}, {989, 400}},
        {"bottom-right corner: the vertical wins", {995, 795}, {995, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        cam.Initialize(500, 3, 1);
        jumps.clear();
        cursor = QPoint(500, 400);
        // Drag is not used here because the position written back into x and y is checked
        // afterwards.
        int16_t button = 1, shift = 0;
        float x = 0, y = 0;
        cam.MouseDown(button, shift, x, y);
        cursor = c.at;
        cam.MouseMove(button, shift, x, y);
        EXPECT_EQ(std::vector<QPoint>{c.landing}, jumps);
        // Compared without a tolerance: a step that jumps must leave the angles untouched.
        EXPECT_EQ(3, cam.Azimuth());
        EXPECT_EQ(1, cam.Elevation());
        // The caller gets the position as read, before the jump.
        EXPECT_EQ(c.at.x(), x);
        EXPECT_EQ(c.at.y(), y);
        // The next step has to count from the landing point. Counted from 790, a cursor now at 11
        // would look like a drag of 779 pixels and spin the view by 7.79 radians.
        EXPECT_EQ(c.landing.x(), cam.LastMouseX());
        EXPECT_EQ(c.landing.y(), cam.LastMouseY());
    }
}

TEST_F(CameraSurfSimTest, UpdatePlacesTheCameraOnTheOrbitLookingAtTheGroup) {
    const int32_t group = QOR_group_create("g");
    // A reference point away from the origin, with three different coordinates, shows up an orbit
    // centred elsewhere or with its axes swapped.
    const double reference[3] = {10, 20, 30};
    QOR_group_set_rotate_reference_point(group, reference);
    cam.PointAtGrp(group);
    cam.Initialize(100, 0.5, 0.25);
    cam.Update();
    double loc[3] = {};
    QOR_camera_get_location(cam.lngSceneCamera, &loc[0], &loc[1], &loc[2]);
    // Elevation is measured from the horizontal plane and azimuth around z, so x is 10 + 100 *
    // 0.969 * 0.878, about 95.0.
    EXPECT_NEAR(10 + 100 * std::cos(0.25) * std::cos(0.5), loc[0], 1e-9);
    EXPECT_NEAR(20 + 100 * std::cos(0.25) * std::sin(0.5), loc[1], 1e-9);
    EXPECT_NEAR(30 + 100 * std::sin(0.25), loc[2], 1e-9);
    // Its x axis lies on the view line, its up axis in the vertical plane through it.
    double x[3] = {}, y[3] = {}, z[3] = {};
    QOR_camera_get_axis_system(cam.lngSceneCamera, x, y, z);
    const double line[3] = {std::cos(0.25) * std::cos(0.5), std::cos(0.25) * std::sin(0.5), std::sin(0.25)};
    // Both vectors have length 1, so a product of 1 or -1 means they are parallel; the absolute
    // value allows either direction.
    EXPECT_NEAR(1, std::abs(x[0] * line[0] + x[1] * line[1] + x[2] * line[2]), 1e-9);
    // (-sin 0.5, cos 0.5, 0) is the normal of the vertical plane through the view line. A zero
    // product means the camera has no roll, and the check on z[2] rules out an upside-down view.
    EXPECT_NEAR(0, -std::sin(0.5) * z[0] + std::cos(0.5) * z[1], 1e-9);
    EXPECT_GT(z[2], 0);
}

} // namespace
