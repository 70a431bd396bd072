#include "app/AppWideValues.h"
#include "app/AsyncKeyState.h"
#include "engine/Qor.h"
#include "scene/Document.h"
#include "support/CubeWorld.h"
#include "viewport/ScreenCursor.h"
#include "viewport/camera.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr double kTwoPi = 6.28318530717958;

// Lets the event loop run until a timer of the auto-revolve's interval, started now, has fired
// turns times: a revolve still running would have turned as often, whatever the machine's speed.
void RunEventLoopTurns(int turns) {
    QTimer tick;
    tick.setInterval(camera::kAutoRevolveIntervalMs);
    int fired = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++fired; });
    tick.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired >= turns; }, 20000));
}

// A cube world with one engine camera driven by a navigation camera, and a cursor the test
// moves by hand on a 1000 x 800 screen.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        ScreenCursor::Replace(
            {[this] { return cursor; }, [this](const QPoint& p) { cursor = p; }, [this] { return screen; }});
        AsyncKeyState::Instance().Clear();
        cam.lngSceneCamera = QOR_camera_create("view");
        savedToolMode = ToolMode;
        savedWorldSize = Doc().WorldSize;
        savedSpeed = NavigationSpeed;
        NavigationSpeed = 1;
    }
    void TearDown() override {
        cam.StopAutoRevolve();
        ScreenCursor::Replace({});
        AsyncKeyState::Instance().Clear();
        ToolMode = savedToolMode;
        Doc().WorldSize = savedWorldSize;
        NavigationSpeed = savedSpeed;
    }

    // One drag step of the left button to (x, y).
    void DragTo(int x, int y, int16_t button = 1) {
        cursor = QPoint(x, y);
        float fx = 0, fy = 0;
        cam.MouseMove(button, 0, fx, fy);
    }
    Vector3D Eye() const {
        Vector3D p{};
        QOR_camera_get_location1(cam.lngSceneCamera, p.data());
        return p;
    }
    Vector3D Direction() const {
        Vector3D d{};
        QOR_camera_get_direction1(cam.lngSceneCamera, d.data());
        return d;
    }

    CubeWorld world;
    camera cam;
    QPoint cursor{500, 400};
    QRect screen{0, 0, 1000, 800};
    int32_t savedToolMode = 0;
    double savedWorldSize = 0;
    double savedSpeed = 0;
};

void ExpectNear(const Vector3D& expected, const Vector3D& actual, double tolerance = 1e-6) {
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(expected[k], actual[k], tolerance) << "component " << k;
}

TEST_F(CameraTest, UpdatePlacesTheEyeOnTheOrbitLookingAtTheLookAtPoint) {
    struct Case {
        double r, a, e;
        Vector3D eye, dir;
    };
    const double h = std::sqrt(0.5);
    const Case cases[] = {
        {10, 0, 0, {11, 2, 3}, {-1, 0, 0}},
        {10, kTwoPi / 4, 0, {1, 12, 3}, {0, -1, 0}},
        {10, kTwoPi / 8, kTwoPi / 8, {1 + 5, 2 + 5, 3 + 10 * h}, {-0.5, -0.5, -h}},
    };
    for (const Case& c : cases) {
        cam.Initialize(c.r, c.a, c.e);
        cam.PointAtLoc(Vector3D{1, 2, 3});
        cam.Update();
        ExpectNear(c.eye, Eye());
        ExpectNear(c.dir, Direction());
    }
}

TEST_F(CameraTest, OrbitThroughThePoleAndZeroRadiusStayDefined) {
    for (const double e : {kTwoPi / 4, -kTwoPi / 4, 3 * kTwoPi / 4}) {
        cam.Initialize(10, 0.3, e);
        ASSERT_NO_THROW(cam.Update()) << e;
        const Vector3D d = Direction();
        EXPECT_NEAR(-std::sin(e), d[2], 1e-9);
        for (const double v : d)
            EXPECT_TRUE(std::isfinite(v));
    }
    cam.Initialize(0, 1, 0.5);
    cam.PointAtLoc(Vector3D{4, 5, 6});
    ASSERT_NO_THROW(cam.Update());
    ExpectNear({4, 5, 6}, Eye());
    ExpectNear({-std::cos(0.5) * std::cos(1.0), -std::cos(0.5) * std::sin(1.0), -std::sin(0.5)}, Direction());
}

TEST_F(CameraTest, RevolveDragStepsMoveTheEyeAroundTheOrbit) {
    ToolMode = 5;
    cam.Initialize(10, 0, 0);
    cam.Update();
    cam.MouseDown(1, 0, 0, 0);
    struct Step {
        QPoint to;
        double azimuth, elevation;
    };
    // Left turns the azimuth up, angles wrap into [0, 2 pi).
    const Step steps[] = {
        {{400, 400}, 1.0, 0},
        {{400, 350}, 1.0, 0.5},
        {{557, 350}, kTwoPi - 0.57, 0.5},
        {{557, 400}, kTwoPi - 0.57, 0},
    };
    for (const Step& s : steps) {
        DragTo(s.to.x(), s.to.y());
        cam.Update();
        EXPECT_NEAR(s.azimuth, cam.Azimuth(), 1e-9);
        EXPECT_NEAR(s.elevation, cam.Elevation(), 1e-9);
        const double e = s.elevation, a = s.azimuth;
        ExpectNear({10 * std::cos(e) * std::cos(a), 10 * std::cos(e) * std::sin(a), 10 * std::sin(e)}, Eye());
    }
}

TEST_F(CameraTest, CursorAtTheEdgeOfItsScreenWrapsWithoutNavigating) {
    ToolMode = 5;
    struct Case {
        QPoint at, wrapped;
    };
    struct Screen {
        QRect geometry;
        std::vector<Case> cases;
    };
    const Screen screens[] = {
        {{0, 0, 1000, 800},
         {{{300, 790}, {300, 11}},
          {{300, 10}, {300, 789}},
          {{990, 300}, {11, 300}},
          {{995, 795}, {995, 11}},
          {{10, 300}, {989, 300}}}},
        // A second screen right of a 1920-pixel one, its top 100 pixels lower.
        {{1920, 100, 1280, 1024},
         {{{2500, 1114}, {2500, 111}},
          {{2500, 110}, {2500, 1113}},
          {{3190, 600}, {1931, 600}},
          {{1930, 600}, {3189, 600}}}},
    };
    for (const Screen& s : screens) {
        screen = s.geometry;
        cam.Initialize(10, 1, 1);
        cursor = s.geometry.center();
        cam.MouseDown(1, 0, 0, 0);
        for (const Case& c : s.cases) {
            DragTo(c.at.x(), c.at.y());
            EXPECT_EQ(c.wrapped, cursor);
            EXPECT_DOUBLE_EQ(1, cam.Azimuth());
            EXPECT_DOUBLE_EQ(1, cam.Elevation());
        }
        // The next step goes on from the wrapped place without a jump.
        DragTo(cursor.x() - 10, cursor.y());
        EXPECT_EQ(s.geometry.x() + s.geometry.width() - 21, cursor.x());
        EXPECT_NEAR(1.1, cam.Azimuth(), 1e-12);
    }
}

TEST_F(CameraTest, ZoomMoveAndRollStepsKeepTheirLimits) {
    cam.Initialize(10, 0, 0);
    QOR_camera_set_zoom(cam.lngSceneCamera, 45);
    cam.MouseDown(1, 0, 0, 0);

    ToolMode = 6;
    DragTo(500, 480); // dY 80: 45 + 80 * 45 / 400
    EXPECT_NEAR(54, QOR_camera_get_zoom(cam.lngSceneCamera), 1e-9);
    QOR_camera_set_zoom(cam.lngSceneCamera, 170);
    DragTo(500, 780);
    EXPECT_NEAR(179, QOR_camera_get_zoom(cam.lngSceneCamera), 1e-9);
    QOR_camera_set_zoom(cam.lngSceneCamera, 2);
    DragTo(500, 20);
    EXPECT_NEAR(1, QOR_camera_get_zoom(cam.lngSceneCamera), 1e-9);

    QOR_camera_set_zoom(cam.lngSceneCamera, 10);
    ToolMode = 7;
    Doc().WorldSize = 0;
    DragTo(500, 120);
    EXPECT_DOUBLE_EQ(10, cam.dblViewingDistance);
    Doc().WorldSize = 100;
    DragTo(500, 220); // 10 + 100 * 1 * 100 / (10 * 10)
    EXPECT_NEAR(110, cam.dblViewingDistance, 1e-9);
    EXPECT_NEAR(110 * 0.5 / 10, QOR_camera_get_distance_from_eye(cam.lngSceneCamera), 1e-9);
    DragTo(500, 20);
    EXPECT_DOUBLE_EQ(0.00001, cam.dblViewingDistance);

    ToolMode = 8;
    DragTo(500, 100);
    EXPECT_NEAR(1.0, cam.RollAngle, 1e-12);
    DragTo(500, 700);
    EXPECT_DOUBLE_EQ(1.57, cam.RollAngle);
    DragTo(500, 20);
    EXPECT_DOUBLE_EQ(-1.57, cam.RollAngle);
}

TEST_F(CameraTest, MiddleDragRevolvesDolliesWithAltAndPansWithShiftOrI) {
    ToolMode = 0;
    cam.Initialize(10, 1, 1);
    cam.MouseDown(4, 0, 0, 0);
    DragTo(490, 400, 4);
    EXPECT_NEAR(1.1, cam.Azimuth(), 1e-12);

    Doc().WorldSize = 100;
    QOR_camera_set_zoom(cam.lngSceneCamera, 10);
    AsyncKeyState::Instance().Press(vkMenu);
    DragTo(490, 410, 4);
    EXPECT_NEAR(20, cam.dblViewingDistance, 1e-9);
    AsyncKeyState::Instance().Release(vkMenu);

    // The I key pans with any button but the left one alone: no width to pan by here, so only
    // the orbit must stay where it was.
    AsyncKeyState::Instance().Press(73);
    DragTo(480, 420, 2);
    EXPECT_NEAR(1.1, cam.Azimuth(), 1e-12);
    EXPECT_NEAR(20, cam.dblViewingDistance, 1e-9);
}

TEST_F(CameraTest, ProjectionToggleGoesNearParallelAndBack) {
    cam.Initialize(10, 0.5, 0.5);
    QOR_camera_set_zoom(cam.lngSceneCamera, 45);
    cam.ToggleProjection();
    EXPECT_DOUBLE_EQ(1, QOR_camera_get_zoom(cam.lngSceneCamera));
    EXPECT_DOUBLE_EQ(450, cam.dblViewingDistance);
    EXPECT_NEAR(450 * 0.5, QOR_camera_get_distance_from_eye(cam.lngSceneCamera), 1e-9);
    cam.ToggleProjection();
    EXPECT_DOUBLE_EQ(45, QOR_camera_get_zoom(cam.lngSceneCamera));
    EXPECT_DOUBLE_EQ(10, cam.dblViewingDistance);

    // Without an engine camera there is no zoom: the radius must survive.
    camera lonely;
    lonely.Initialize(10, 0, 0);
    lonely.ToggleProjection();
    lonely.ReSetCamDistFrmEye();
    EXPECT_DOUBLE_EQ(10, lonely.dblViewingDistance);
}

TEST_F(CameraTest, AutoRevolveKeepsTurningUntilEscOrTheNextPress) {
    ToolMode = 5;
    cam.Initialize(10, 1, 0.5);
    cam.MouseDown(1, 0, 0, 0);
    DragTo(495, 400);
    // Everything consumed: nothing to keep going.
    cam.AutoRevolve();
    EXPECT_FALSE(cam.AutoRevolving());

    cursor = QPoint(492, 400); // 3 pixels not consumed: 0.03 per turn
    cam.AutoRevolve();
    ASSERT_TRUE(cam.AutoRevolving());
    const double start = cam.Azimuth();
    // Two turns at least, however long the machine takes to give them.
    EXPECT_TRUE(QTest::qWaitFor([&] { return cam.Azimuth() > start + 0.05; }, 20000));
    AsyncKeyState::Instance().Press(vkEscape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !cam.AutoRevolving(); }, 20000));
    // Stopped for good: no turn while the event loop goes round as often as several turns take.
    const double stopped = cam.Azimuth();
    RunEventLoopTurns(5);
    EXPECT_DOUBLE_EQ(stopped, cam.Azimuth());
    AsyncKeyState::Instance().Release(vkEscape);

    cam.AutoRevolve();
    ASSERT_TRUE(cam.AutoRevolving());
    cam.MouseDown(1, 0, 0, 0);
    EXPECT_FALSE(cam.AutoRevolving());
}

} // namespace
