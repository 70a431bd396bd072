// Chase targets, tracks, speed and the advancing of cameras by their chase types.
#include "kestrom/kestrom.h"

#include <array>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using V3 = std::array<double, 3>;

V3 LocationOf(int32_t camera) {
    V3 v{};
    QOR_camera_get_location1(camera, v.data());
    return v;
}
V3 DirectionOf(int32_t camera) {
    V3 v{};
    QOR_camera_get_direction1(camera, v.data());
    return v;
}
// The tolerance applies to each coordinate on its own, not to the distance between the points. A
// tolerance of 0 asks for exactly equal values, as the rendering test does.
void ExpectNear(const V3& expected, const V3& got, double tolerance) {
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(expected[k], got[k], tolerance) << "element " << k;
}
// The length is not checked, so a zero vector would divide by zero and give NaN. Callers must pass
// a direction that has a length.
V3 Unit(V3 v) {
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / l, v[1] / l, v[2] / l};
}

// A chaser at the origin looking along +x and a target camera at (10, 0, 0) looking along +y.
class CameraChase : public ::testing::Test {
protected:
    // Closing the engine first makes this safe to call again in the middle of a test: the tests
    // that loop over cases do so to give each case new cameras in the starting pose. The chaser is
    // created before the target, and the test that advances all cameras relies on that order.
    void SetUp() override {
        QOR_engine_close();
        chaser = QOR_camera_create("chaser");
        QOR_camera_set_direction(chaser, 1, 0, 0);
        target = QOR_camera_create("target");
        QOR_camera_set_location(target, 10, 0, 0);
        QOR_camera_set_direction(target, 0, 1, 0);
    }
    void TearDown() override { QOR_engine_close(); }

    // A cyclic or open track of `n` points on a circle of radius 5 about the origin, at height 1.
    static int32_t Circle(int32_t n, bool cyclic) {
        // Point k lies at angle 2 * pi * k / n, three doubles a point, so the track starts at (5,
        // 0, 1) and runs counterclockwise seen from above. With n = 4 the points are (5, 0, 1),
        // (0, 5, 1), (-5, 0, 1) and (0, -5, 1), which the expected locations in the tests are
        // worked out from.
        std::vector<double> points;
        for (int32_t k = 0; k < n; ++k) {
            const double a = 2 * M_PI * k / n;
            points.insert(points.end(), {5 * std::cos(a), 5 * std::sin(a), 1});
        }
        return QOR_track_create("circle", cyclic ? 1 : 0, points.data(), n);
    }

    int32_t chaser = 0, target = 0;
};

} // namespace

TEST_F(CameraChase, TargetsByHandleKindAndName) {
    const int32_t group = QOR_group_create("cart");
    char name[32];
    EXPECT_EQ(1, QOR_camera_set_camera_to_chase(chaser, target));
    EXPECT_EQ(target, QOR_camera_get_chased_camera(chaser));
    EXPECT_EQ(target, QOR_camera_get_chased_object(chaser));
    EXPECT_EQ(0, QOR_camera_get_chased_group(chaser));
    // The target was set by handle, yet its name reads back: setting a handle records the name
    // too. The search by name after a deletion, further down, depends on this.
    ASSERT_EQ(1, QOR_camera_get_name_to_chase(chaser, name, sizeof name));
    EXPECT_STREQ("target", name);
    EXPECT_EQ(0, QOR_camera_set_camera_to_chase(chaser, group)) << "not a camera";
    EXPECT_EQ(0, QOR_camera_set_group_to_chase(chaser, target)) << "not a group";
    EXPECT_EQ(0, QOR_camera_set_object_to_chase(chaser, chaser)) << "itself";
    // Handle 0 is accepted as a target, as the clearing call below shows, so a refusal here also
    // means that the empty track got a real handle.
    EXPECT_EQ(0, QOR_camera_set_object_to_chase(chaser, QOR_track_create("t", 0, nullptr, 0))) << "a track";
    EXPECT_EQ(target, QOR_camera_get_chased_object(chaser)) << "refusals change nothing";

    EXPECT_EQ(1, QOR_camera_set_group_to_chase(chaser, group));
    EXPECT_EQ(group, QOR_camera_get_chased_group(chaser));
    EXPECT_EQ(0, QOR_camera_get_chased_camera(chaser));
    EXPECT_EQ(1, QOR_camera_set_object_to_chase(chaser, target));
    EXPECT_EQ(target, QOR_camera_get_chased_object(chaser));

    // By name: the name wins over a handle set before it; a deleted target is found again by
    // its name in another camera of that name.
    EXPECT_EQ(1, QOR_camera_set_name_to_chase(chaser, "cart"));
    EXPECT_EQ(group, QOR_camera_get_chased_object(chaser));
    // The latest call decides: this handle replaces the name "cart" set just before, and the name
    // to look for becomes "target".
    EXPECT_EQ(1, QOR_camera_set_camera_to_chase(chaser, target));
    QOR_camera_delete(target);
    EXPECT_EQ(0, QOR_camera_get_chased_object(chaser));
    const int32_t again = QOR_camera_create("target");
    EXPECT_EQ(again, QOR_camera_get_chased_camera(chaser));
    // Setting 0 is a valid request that clears the target, unlike the refused calls above. It must
    // clear the name as well, or the camera named "target" would be found again at the next
    // lookup.
    EXPECT_EQ(1, QOR_camera_set_object_to_chase(chaser, 0));
    EXPECT_EQ(0, QOR_camera_get_chased_object(chaser));
    ASSERT_EQ(1, QOR_entity_get_name_to_chase(chaser, name, sizeof name));
    EXPECT_STREQ("", name);
    EXPECT_EQ(0, QOR_camera_get_name_to_chase(0, name, sizeof name));
}

TEST_F(CameraChase, TrackNameNextPointAndSpeed) {
    // The buffer starts with a text in it, so reading back an empty string proves that the call
    // wrote the terminator.
    char name[32] = "x";
    ASSERT_EQ(1, QOR_camera_get_track_name(chaser, name, sizeof name));
    EXPECT_STREQ("", name);
    EXPECT_EQ(0, QOR_camera_set_next_point_on_track(chaser, 0)) << "no track";
    const int32_t track = Circle(4, true);
    ASSERT_EQ(1, QOR_camera_set_track(chaser, track));
    ASSERT_EQ(1, QOR_camera_get_track_name(chaser, name, sizeof name));
    EXPECT_STREQ("circle", name);
    EXPECT_EQ(1, QOR_camera_set_next_point_on_track(chaser, 3));
    EXPECT_EQ(3, QOR_camera_get_next_point_on_track(chaser));
    // Four points have the indices 0 to 3, so 4 and -1 are the nearest values outside the range.
    // The 3 set before must survive both refusals.
    EXPECT_EQ(0, QOR_camera_set_next_point_on_track(chaser, 4));
    EXPECT_EQ(0, QOR_camera_set_next_point_on_track(chaser, -1));
    EXPECT_EQ(3, QOR_camera_get_next_point_on_track(chaser));
    // A bad handle answers -1 here because 0 is a valid point index.
    EXPECT_EQ(-1, QOR_camera_get_next_point_on_track(0));
    EXPECT_EQ(0, QOR_camera_get_track_name(0, name, sizeof name));

    // The absolute speed is the length of this vector: sqrt(9 + 0 + 16) = 5.
    const double speed[3] = {3, 0, 4};
    ASSERT_EQ(1, QOR_camera_set_speed(chaser, speed));
    double back[3];
    ASSERT_EQ(1, QOR_camera_get_speed(chaser, back));
    EXPECT_EQ(4, back[2]);
    EXPECT_EQ(5, QOR_camera_get_absolute_speed(chaser));
    // One element that is not finite is enough to refuse the whole vector.
    const double bad[3] = {0, NAN, 0};
    EXPECT_EQ(0, QOR_camera_set_speed(chaser, bad));
    EXPECT_EQ(0, QOR_camera_set_speed(chaser, nullptr));
}

// One step of each chase type from the same fixture.
TEST_F(CameraChase, OneStepOfEachType) {
    // The target looks along +y with +z up, so its left is -x. An offset of (-4, 0, 2) is thus 4
    // back along y and 2 up, which puts the location case at (10, -4, 2).
    const double offset[3] = {-4, 0, 2}; // along the target's axes: behind is -y here
    const double force[3] = {0, 0, -1};
    // This is the offset's length, sqrt(16 + 0 + 4). The precise type stretches the offset to the
    // chase distance, so at distance 10 the parts -4 and 2 become -40 / r and 20 / r.
    const double r = std::sqrt(20.0);
    struct Case {
        const char* what;
        int32_t type;
        std::function<void(int32_t chaser, int32_t target)> setUp;
        V3 location;
    };
    const std::vector<Case> cases = {
        {"no chase", 0, [](int32_t, int32_t) {}, {0, 0, 0}},
        {"unknown code", 77, [&](int32_t c, int32_t t) { QOR_camera_set_camera_to_chase(c, t); }, {0, 0, 0}},
        {"location",
         2,
         [&](int32_t c, int32_t t) {
             QOR_camera_set_camera_to_chase(c, t);
             QOR_camera_set_chase_offset(c, offset);
         },
         {10, -4, 2}},
        {"location without a target",
         2,
         [&](int32_t c, int32_t) { QOR_camera_set_chase_offset(c, offset); },
         {0, 0, 0}},
        {"precise",
         3,
         [&](int32_t c, int32_t t) {
             QOR_camera_set_camera_to_chase(c, t);
             QOR_camera_set_chase_offset(c, offset);
             QOR_camera_set_chase_distance(c, 10);
         },
         {10, -40 / r, 20 / r}},
        {"precise at its offset's distance",
         3,
         [&](int32_t c, int32_t t) {
             QOR_camera_set_camera_to_chase(c, t);
             // No offset is set here, so the camera goes straight behind the target by the
             // distance: 3 back along its +y view gives (10, -3, 0).
             QOR_camera_set_chase_distance(c, 3);
         },
         {10, -3, 0}},
        {"flexible",
         4,
         [&](int32_t c, int32_t t) {
             QOR_camera_set_camera_to_chase(c, t);
             QOR_camera_set_chase_offset(c, offset);
             QOR_camera_set_chase_distance(c, 10);
             // Softness 0.75 leaves three quarters of the gap, so one step covers a quarter of the
             // way from the origin to the precise spot (10, -40 / r, 20 / r). That gives (2.5, -10
             // / r, 5 / r).
             QOR_camera_set_chase_softness(c, 0.75);
         },
         {2.5, -10 / r, 5 / r}},
        {"track",
         135,
         [&](int32_t c, int32_t) {
             QOR_camera_set_location(c, 5, 0, 1);
             QOR_camera_set_track(c, Circle(4, true));
             QOR_camera_set_next_point_on_track(c, 1);
             // The chord from (5, 0, 1) to (0, 5, 1) is sqrt(50) long. The extra 1 is spent on the
             // next chord, towards (-5, 0, 1), so x and y both drop by 1 / sqrt(2) from the
             // corner. A step must carry its rest over a point and not stop there.
             QOR_camera_set_absolute_speed(c, std::sqrt(50.0) + 1); // past point 1 by 1
         },
         {-1 / std::sqrt(2.0), 5 - 1 / std::sqrt(2.0), 1}},
        {"track with an offset",
         136,
         [&](int32_t c, int32_t) {
             const double up[3] = {0, 0, 2};
             // The offset lifts the way by 2, so the camera has to start at height 3 to be on it.
             // Half a chord then leads to the middle, (2.5, 2.5, 3).
             QOR_camera_set_location(c, 5, 0, 3);
             QOR_camera_set_track(c, Circle(4, true));
             QOR_camera_set_track_offset(c, up);
             QOR_camera_set_next_point_on_track(c, 1);
             QOR_camera_set_absolute_speed(c, std::sqrt(50.0) / 2);
         },
         {2.5, 2.5, 3}},
        {"physics",
         9,
         [&](int32_t c, int32_t) {
             const double v[3] = {1, 0, 0};
             QOR_camera_set_speed(c, v);
             QOR_camera_set_force(c, force);
             // The force is added before friction takes its share: (1, 0, 0) + (0, 0, -1) = (1, 0,
             // -1), and half of that is both the move and the expected location.
             QOR_camera_set_friction(c, 0.5);
         },
         {0.5, 0, -0.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        QOR_camera_set_chase_type(chaser, c.type);
        c.setUp(chaser, target);
        const V3 before = LocationOf(chaser);
        ASSERT_EQ(1, QOR_camera_advance(chaser));
        const V3 after = LocationOf(chaser);
        ExpectNear(c.location, after, 1e-9);
        // These three types also aim the camera. The case without a target is left out by the
        // inner check, as it has nothing to look at.
        if (c.type == 2 || c.type == 3 || c.type == 4) {
            if (QOR_camera_get_chased_object(chaser) != 0) // looks at the target
                ExpectNear(Unit({10 - after[0], -after[1], -after[2]}), DirectionOf(chaser), 1e-9);
        }
        // For a track step round a corner this is the straight line from start to end, not the way
        // along the track: the track case covers about 8.07 but moves by about 7.14. Type 9 is
        // left out because it keeps a speed of its own, which a bounce reverses against the move
        // just made.
        if (c.type != 9) { // the speed is what the step moved by
            V3 speed{};
            QOR_camera_get_speed(chaser, speed.data());
            ExpectNear({after[0] - before[0], after[1] - before[1], after[2] - before[2]}, speed, 1e-9);
        }
    }
    EXPECT_EQ(0, QOR_camera_advance(0));
}

// A flexible chaser closes 1 - softness of the gap each step: the gap shrinks by the softness.
TEST_F(CameraChase, FlexibleChaserConvergesAtItsSoftness) {
    for (const double softness : {0.0, 0.25, 0.5, 0.9}) {
        SCOPED_TRACE(softness);
        SetUp();
        QOR_camera_set_chase_type(chaser, 4);
        QOR_camera_set_camera_to_chase(chaser, target);
        // The target's left is -x, so -2 along it is 2 towards +x, and the spot is (12, 0, 0). The
        // chaser starts at the origin, which makes the first gap 12.
        const double offset[3] = {0, -2, 0};
        QOR_camera_set_chase_offset(chaser, offset);
        QOR_camera_set_chase_softness(chaser, softness);
        // Where it ends up: the offset along the target's axes (view +y, left -x, up +z).
        const V3 spot{12, 0, 0};
        double gap = std::hypot(12.0, 0.0);
        for (int step = 1; step <= 20; ++step) {
            QOR_camera_advance(chaser);
            const V3 at = LocationOf(chaser);
            // At softness 0.5 the gap runs 12, 6, 3 and so on. At 0 it is closed by the first
            // step, and the chaser must then stay on the spot.
            gap *= softness;
            EXPECT_NEAR(gap, std::hypot(at[0] - spot[0], at[1] - spot[1], at[2] - spot[2]), 1e-9) << step;
        }
    }
}

// Around a closed track at a lap's length in 25 steps: back at the start after the last one,
// every step on the track and the same length along it.
TEST_F(CameraChase, CameraOnACircularTrackIsBackAtItsStartAfterALap) {
    const int32_t track = Circle(12, true);
    // Twelve chords of 2 * 5 * sin(15 degrees), about 2.588 each, make about 31.06. A step is 12 /
    // 25 = 0.48 of a chord, so many steps cross a corner in the middle, and a rest lost at a
    // corner would show at the end of the lap.
    const double lap = 12 * 2 * 5 * std::sin(M_PI / 12);
    for (const int32_t type : {135, 136}) {
        SCOPED_TRACE(type);
        // Both types run in the same engine without a new setup, so place, next point and speed
        // are put back by hand before the second lap.
        QOR_camera_set_location(chaser, 5, 0, 1);
        QOR_camera_set_chase_type(chaser, type);
        QOR_camera_set_track(chaser, track);
        QOR_camera_set_next_point_on_track(chaser, 1);
        QOR_camera_set_absolute_speed(chaser, lap / 25);
        // Softness may slow the turning of the view but must not pull the camera off the track,
        // which the radius checks below would show.
        QOR_camera_set_chase_softness(chaser, 0.5);
        for (int step = 1; step <= 25; ++step) {
            QOR_camera_advance(chaser);
            const V3 at = LocationOf(chaser);
            EXPECT_NEAR(1, at[2], 1e-12);
            // A chord lies inside the circle: its ends are at radius 5 and its middle at 5 *
            // cos(15 degrees), about 4.83. These two bounds enclose the places a camera on the
            // track can be.
            EXPECT_LE(std::hypot(at[0], at[1]), 5 + 1e-9);
            EXPECT_GE(std::hypot(at[0], at[1]), 5 * std::cos(M_PI / 12) - 1e-9);
            if (step == 25)
                ExpectNear({5, 0, 1}, at, 1e-9);
        }
        EXPECT_NEAR(lap / 25, QOR_camera_get_absolute_speed(chaser), 1e-12) << "the speed stays";
    }
}

// A track camera turns towards its way softly; the airplane leans into the turn (this circle
// turns left, so the up axis leans left: a negative bank).
TEST_F(CameraChase, TrackCamerasTurnAlongTheirWay) {
    const int32_t track = Circle(36, true);
    QOR_camera_set_location(chaser, 5, 0, 1);
    QOR_camera_set_track(chaser, track);
    QOR_camera_set_next_point_on_track(chaser, 1);
    // With steps of exactly one chord the camera goes from point to point, and each step turns it
    // by 360 / 36 = 10 degrees.
    QOR_camera_set_absolute_speed(chaser, 2 * 5 * std::sin(M_PI / 36)); // one chord a step
    QOR_camera_set_chase_type(chaser, 135);
    // Softness 0 takes the new direction at once. The first chord joins the points at 0 and 10
    // degrees, so it heads 90 + 5 = 95, and since the track is flat the tilt of 30 must drop to 0.
    QOR_camera_set_chase_softness(chaser, 0);
    QOR_camera_set_tilt(chaser, 30);
    QOR_camera_advance(chaser);
    EXPECT_NEAR(0, QOR_camera_get_tilt(chaser), 1e-9) << "level";
    EXPECT_NEAR(95, QOR_camera_get_head_angle(chaser), 1e-9) << "along the first chord";
    QOR_camera_set_chase_type(chaser, 136);
    for (int k = 0; k < 30; ++k)
        QOR_camera_advance(chaser);
    EXPECT_NEAR(-40, QOR_camera_get_bank(chaser), 1e-9) << "four times the 10 degree turns";

    // With softness the heading covers half the turn each step.
    QOR_camera_set_chase_type(chaser, 135);
    QOR_camera_set_chase_softness(chaser, 0.5);
    // After 31 chords the camera stands at 310 degrees on the circle, so the next chord heads 310
    // + 95 = 405, which is 45. From heading 0 half of that turn gives 22.5. Starting at 0 also
    // keeps the difference below 180, so the plain average in the check needs no wrapping.
    QOR_camera_set_head_angle(chaser, 0);
    const double before = QOR_camera_get_head_angle(chaser);
    QOR_camera_advance(chaser);
    V3 way{};
    QOR_camera_get_speed(chaser, way.data());
    const double heading = std::atan2(way[1], way[0]) * 180 / M_PI;
    EXPECT_NEAR(before + (heading - before) / 2, QOR_camera_get_head_angle(chaser), 1e-9);
}

TEST_F(CameraChase, OpenTrackStopsAtItsLastPoint) {
    QOR_camera_set_location(chaser, 5, 0, 1);
    QOR_camera_set_chase_type(chaser, 135);
    QOR_camera_set_track(chaser, Circle(4, false));
    QOR_camera_set_next_point_on_track(chaser, 1);
    // The three chords of the open track are about 21.2 long together, so a step of 100 runs out
    // of track. The camera must stop at the last point, with that point still the next one, and
    // further steps must leave it there.
    QOR_camera_set_absolute_speed(chaser, 100);
    QOR_camera_advance(chaser);
    ExpectNear({0, -5, 1}, LocationOf(chaser), 1e-12);
    EXPECT_EQ(3, QOR_camera_get_next_point_on_track(chaser));
    QOR_camera_advance(chaser);
    ExpectNear({0, -5, 1}, LocationOf(chaser), 1e-12);
}

// Falling under a force onto a floor: the speed grows to the maximum, the camera stops short of
// the floor and bounces back at the elasticity, never passing it.
TEST_F(CameraChase, PhysicsFallsBouncesAndNeverPassesAFloor) {
    const int32_t floor = QOR_group_create("floor");
    const int32_t p = QOR_polygon_create();
    QOR_polygon_set_group(p, floor);
    // A square of 100 by 100 at height -10, centred under the camera, so the fall meets its inside
    // and not an edge.
    for (const auto& c : {V3{50, 50, -10}, V3{-50, 50, -10}, V3{-50, -50, -10}, V3{50, -50, -10}}) {
        const double rec[6] = {c[0], c[1], c[2], 0, 0, 100};
        QOR_polygon_add_point(p, rec);
    }
    const double force[3] = {0, 0, -1};
    QOR_camera_set_chase_type(chaser, 9);
    QOR_camera_set_force(chaser, force);
    QOR_camera_set_max_speed(chaser, 3);
    QOR_camera_set_elasticity(chaser, 0.5);
    // The speed gains -1 a step and is held at -3 from the third step on. The fifth step would go
    // from -9 to -12, so it ends at the floor and -3 turns into 1.5. Then 1.5 - 1 = 0.5 rises to
    // -9.5, 0.5 - 1 = -0.5 falls back without touching, and -1.5 hits and turns into 0.75.
    const double heights[] = {-1, -3, -6, -9, -10, -9.5, -10, -10};
    const double speeds[] = {-1, -2, -3, -3, 1.5, 0.5, -0.5, 0.75};
    for (size_t k = 0; k < std::size(heights); ++k) {
        SCOPED_TRACE(k);
        QOR_camera_advance(chaser);
        // The camera rests a small distance above the floor after a hit, so heights are compared
        // loosely, while the check below insists on staying strictly above -10.
        EXPECT_NEAR(heights[k], LocationOf(chaser)[2], 1e-4);
        EXPECT_GT(LocationOf(chaser)[2], -10);
        double v[3];
        QOR_camera_get_speed(chaser, v);
        EXPECT_NEAR(speeds[k], v[2], 1e-9);
        EXPECT_NEAR(std::fabs(speeds[k]), QOR_camera_get_absolute_speed(chaser), 1e-9);
    }
}

// Only the caller moves cameras: rendering does not, and advancing all steps every camera once
// the same way as one by one.
TEST_F(CameraChase, AdvanceAllStepsEveryCameraAndRenderingNone) {
    QOR_camera_set_chase_type(chaser, 2);
    QOR_camera_set_camera_to_chase(chaser, target);
    const double offset[3] = {0, 0, 5};
    QOR_camera_set_chase_offset(chaser, offset);
    const double v[3] = {0, 1, 0};
    QOR_camera_set_chase_type(target, 9);
    QOR_camera_set_speed(target, v);
    ASSERT_EQ(1, QOR_engine_set_window_size(0x7100, 16, 16));
    QOR_engine_render_on_dc(0x7100, chaser);
    QOR_engine_render_on_dc(0x7100, target);
    // Tolerance 0 is meant: rendering must leave both locations exactly as they were, not merely
    // close.
    ExpectNear({0, 0, 0}, LocationOf(chaser), 0);
    ExpectNear({10, 0, 0}, LocationOf(target), 0);
    // The result is the number of cameras stepped. The chaser moves before the target does, so it
    // follows the place the target had before this call and trails it by one step: (10, 0, 5) now,
    // and (10, 1, 5) after the next call.
    EXPECT_EQ(2, QOR_camera_advance_all());
    ExpectNear({10, 0, 5}, LocationOf(chaser), 1e-12); // the chaser went first
    ExpectNear({10, 1, 0}, LocationOf(target), 1e-12);
    EXPECT_EQ(2, QOR_camera_advance_all());
    ExpectNear({10, 1, 5}, LocationOf(chaser), 1e-12);
    QOR_engine_release_window(0x7100);
}
