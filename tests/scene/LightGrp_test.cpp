/*
 * Checks a table that pairs lights with marker groups in the engine: each test starts from a
 * closed engine holding one light and fills the table itself through Add. The results are read
 * back from the engine, the light's location and direction against the marker's location and x
 * axis. The kind of a marker shows in the point count of its first polygon, 3 for kind 0 and 6 for
 * kind 1. The later tests cover what a call does for a light without an entry, an index out of
 * range and a kind the table does not know.
 */
#include "math/AppError.h"
#include "scene/LightGrp.h"
#include "scene/Document.h"
#include "tests/scene/EngineReads.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr double kTol = 1e-9;
// Half the length along x of the unscaled models: A for kind 0, H for kind 1. The tests multiply
// twice these by the scale to get a marker's length.
constexpr double A = 77.037652822156;
constexpr double H = 102.332284555199;

void ExpectNear(const Vector3D& expected, const Vector3D& actual, double tol = kTol) {
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(expected[k], actual[k], tol) << "component " << k;
}

// A fresh world with one light at (0, 0, 10) shining along +x, and a new world's size.
class LightGrpTest : public ::testing::Test {
protected:
    // The engine is closed first so that each test counts and reads only its own entities. The
    // world's size has to be set before a test calls Add, as the marker's scale comes from it.
    void SetUp() override {
        QOR_engine_close();
        Doc().WorldSize = 1000;
        light = NewLight("lamp", {0, 0, 10}, {1, 0, 0});
    }
    void TearDown() override { QOR_engine_close(); }

    static int32_t NewLight(const char* name, const Vector3D& at, const Vector3D& direction) {
        const int32_t l = QOR_light_create(name, at.data());
        QOR_light_set_direction(l, direction.data());
        return l;
    }
    // A light without an entry gives group 0 and ends this helper at the ASSERT, which leaves the
    // helper only and not the test that called it.
    void ExpectMarkerOnLight(int32_t l) const {
        const int32_t g = table.GetLightGrp(l);
        ASSERT_NE(0, g);
        ExpectNear(LightLocationOf(l), GroupLocationOf(g));
        ExpectNear(LightDirectionOf(l), GroupXAxis(g));
    }
    // The length is measured along the group's own x axis, so it stays the same however the light
    // is turned.
    double MarkerLength(int32_t l) const {
        Vector3D dims{};
        QOR_group_get_dimensions(table.GetLightGrp(l), dims.data());
        return dims[0];
    }

    LightGrp table;
    int32_t light = 0;
};

TEST_F(LightGrpTest, AddBuildsTheModelOfItsKindOnTheLight) {
    const int32_t directional = NewLight("sun", {5, 5, 5}, {0, 1, -1});
    table.Add(light, 0);
    table.Add(directional, 1);
    ASSERT_EQ(2, table.TotalLightGrps());
    // Indices into the table start at 1 and follow the order of the Add calls.
    EXPECT_EQ(light, table.GetLight_UsingIndex(1));
    EXPECT_EQ(table.GetLightGrp(directional), table.GetLightGrp_UsingIndex(2));
    EXPECT_EQ(directional, table.GetLightHandle(table.GetLightGrp(directional)));
    EXPECT_EQ(3, QOR_polygon_get_num_of_points(QOR_group_get_first_polygon(table.GetLightGrp(light))));
    EXPECT_EQ(6, QOR_polygon_get_num_of_points(QOR_group_get_first_polygon(table.GetLightGrp(directional))));
    for (int32_t l : {light, directional}) {
        EXPECT_EQ(0, QOR_group_get_father_group(table.GetLightGrp(l)));
        ExpectMarkerOnLight(l);
    }
    // A tenth of the world's size over 320.4, here about 0.3121, so the markers come out about
    // 48.09 and 63.88 long.
    const double scale = 1000 * 0.1 / 320.4;
    EXPECT_NEAR(2 * A * scale, MarkerLength(light), 1e-9);
    EXPECT_NEAR(2 * H * scale, MarkerLength(directional), 1e-9);
}

TEST_F(LightGrpTest, WorldOfSizeZeroGivesTheSameSmallMarkerAsACamera) {
    Doc().WorldSize = 0;
    table.Add(light, 0);
    // A size of zero gives the scale 1e-7 instead of 0, a length of about 1.5e-5; the tolerance is
    // tightened to suit so small a number.
    EXPECT_NEAR(2 * A * 1e-7, MarkerLength(light), 1e-15);
}

TEST_F(LightGrpTest, MarkerFollowsItsLightThroughEveryMove) {
    table.Add(light, 1);
    struct Step {
        const char* name;
        std::function<void(LightGrp&, int32_t)> act;
    };
    // The steps build on each other: SetLocation puts the light at (3, -4, 5), Move takes it from
    // there to (4, -2, 2), and the last step swaps the marker of kind 1 for one of kind 0.
    const Step steps[] = {
        {"SetLocation",
         [](LightGrp& t, int32_t l) {
             t.SetLocation(l, {3, -4, 5});
         }},
        {"Move",
         [](LightGrp& t, int32_t l) {
             t.Move(l, {1, 2, -3});
         }},
        {"SetDirection",
         [](LightGrp& t, int32_t l) {
             t.SetDirection(l, {1, 1, -0.5});
         }},
        {"Rotate in place", [](LightGrp& t, int32_t l) { t.Rotate(l, 30, 2, false, 0, 0, 0); }},
        {"Rotate about a pivot", [](LightGrp& t, int32_t l) { t.Rotate(l, -50, 0, true, 1, 2, 3); }},
        {"SwitchToOmni", [](LightGrp& t, int32_t l) { t.SwitchToOmni(l); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act(table, light);
        ExpectMarkerOnLight(light);
    }
}

TEST_F(LightGrpTest, MoveAddsTheOffsetToLightAndMarker) {
    table.Add(light, 0);
    table.Move(light, {1, -2, 3});
    // Compared with fixed numbers, since a light and marker that both stayed put would still agree
    // with each other.
    ExpectNear({1, -2, 13}, LightLocationOf(light));
    ExpectNear({1, -2, 13}, GroupLocationOf(table.GetLightGrp(light)));
}

TEST_F(LightGrpTest, RotateTurnsTheLightsDirectionWithItsMarker) {
    table.Add(light, 1);
    table.Rotate(light, 90, 2, false, 0, 0, 0);
    ExpectNear({0, 0, 10}, LightLocationOf(light));
    ExpectNear({0, 1, 0}, LightDirectionOf(light));
    // This turn is about the y axis through the origin, so the location moves while the direction,
    // now along y, stays as it is.
    table.Rotate(light, 90, 1, true, 0, 0, 0);
    // About y, z turns toward x.
    ExpectNear({10, 0, 0}, LightLocationOf(light));
    ExpectMarkerOnLight(light);
}

TEST_F(LightGrpTest, SwitchingRebuildsTheMarkerAndKeepsItHiddenOrShown) {
    table.Add(light, 0);
    // Each pass ends with SwitchToOmni, so the next one again starts from a marker of kind 0.
    for (int hidden : {1, 0}) {
        SCOPED_TRACE(hidden);
        table.HideUnhide(light, hidden);
        // Switching deletes this group and builds another, so a handle read before the switch is
        // dead after it and must be fetched again.
        const int32_t before = table.GetLightGrp(light);
        table.SwitchToDirectional(light);
        const int32_t after = table.GetLightGrp(light);
        EXPECT_NE(before, after);
        EXPECT_EQ(0, QOR_group_is_group(before, nullptr));
        EXPECT_EQ(6, QOR_polygon_get_num_of_points(QOR_group_get_first_polygon(after)));
        EXPECT_EQ(hidden, QOR_group_is_disable(after));
        EXPECT_EQ(light, table.GetLightHandle(after));
        table.SwitchToOmni(light);
        EXPECT_EQ(3, QOR_polygon_get_num_of_points(QOR_group_get_first_polygon(table.GetLightGrp(light))));
        EXPECT_EQ(hidden, QOR_group_is_disable(table.GetLightGrp(light)));
    }
    EXPECT_EQ(1, table.TotalLightGrps());
}

TEST_F(LightGrpTest, LightWithoutEntryIsLeftAlone) {
    // This light is in the world but never added to the table; the calls below must neither fail
    // nor change the light itself.
    const int32_t stranger = NewLight("stranger", {1, 2, 3}, {1, 0, 0});
    table.Add(light, 0);
    EXPECT_FALSE(table.HideUnhide(stranger, 1));
    EXPECT_FALSE(table.Remove(stranger));
    EXPECT_EQ(0, table.GetLightGrp(stranger));
    table.SwitchToDirectional(stranger);
    table.Move(stranger, {1, 1, 1});
    table.Rotate(stranger, 45, 2, false, 0, 0, 0);
    ExpectNear({1, 2, 3}, LightLocationOf(stranger));
    ExpectNear({1, 0, 0}, LightDirectionOf(stranger));
    EXPECT_EQ(1, table.TotalLightGrps());
}

TEST_F(LightGrpTest, RemoveAndRemoveAllDeleteMarkersButNoLight) {
    const int32_t a = NewLight("a", {0, 0, 0}, {1, 0, 0});
    const int32_t b = NewLight("b", {0, 0, 0}, {1, 0, 0});
    table.Add(a, 0);
    table.Add(light, 1);
    table.Add(b, 0);
    const int32_t g = table.GetLightGrp(light);
    EXPECT_TRUE(table.Remove(light));
    EXPECT_EQ(0, QOR_group_is_group(g, nullptr));
    ASSERT_EQ(2, table.TotalLightGrps());
    // Removing the middle one of three entries closes the gap: b moves from index 3 to 2.
    EXPECT_EQ(b, table.GetLight_UsingIndex(2));
    const int32_t ga = table.GetLightGrp(a);
    table.RemoveAll();
    EXPECT_EQ(0, table.TotalLightGrps());
    EXPECT_EQ(0, QOR_group_is_group(ga, nullptr));
    EXPECT_EQ(0, table.GetLight_UsingIndex(0));
    // The two lookups differ out of range: the light's gives 0 for index 0, while the group's
    // raises an error.
    try {
        table.GetLightGrp_UsingIndex(1);
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(errSubscriptOutOfRange, e.Number());
    }
}

TEST_F(LightGrpTest, AnUnknownKindIsAnErrorAndAddsNothing) {
    // Counts the groups in the engine's list, so that a group left behind by a failed Add would
    // show.
    const auto groups = [] {
        int n = 0;
        for (int32_t g = QOR_group_get_first_group(); g != 0; g = QOR_group_get_next(g))
            ++n;
        return n;
    };
    const int before = groups();
    for (const int32_t kind : {-1, 2, 7}) {
        try {
            table.Add(light, kind);
            ADD_FAILURE() << "no error for kind " << kind;
        } catch (const AppError& e) {
            EXPECT_EQ(errInvalidArgument, e.Number()) << kind;
        }
    }
    EXPECT_EQ(0, table.TotalLightGrps());
    EXPECT_EQ(0, table.GetLightGrp(light));
    EXPECT_EQ(before, groups());
}

} // namespace
