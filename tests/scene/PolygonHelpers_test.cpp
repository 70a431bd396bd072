/*
 * Checks the helpers that flip polygons, set a property on all polygons of a group, and average
 * the normals of the selected polygons. The fixture's polygons give each point values of its own,
 * so a value that lands on the wrong point shows up. The flip tests read the points before and
 * after and compare handles, positions, bitmap positions, brightness and normals. One flip test
 * also watches the welded table, which must be built before the flip and released after it. The
 * averaging helper takes its input from the shared selection, so the polygons have to be selected
 * before it is called.
 */
#include "math/AppError.h"
#include "scene/Document.h"
#include "scene/PolygonHelpers.h"
#include "scene/SelectionArrays.h"
#include "scene/WeldedPoints.h"
#include "support/CubeWorld.h"
#include "tests/scene/EngineReads.h"

#include <array>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

// A group holding one flat, convex polygon of n points on the circle of radius 4 in the plane
// z = 1, each point with its own bitmap position, brightness and normal, as a smoothed polygon
// has.
class PolygonHelpersTest : public ::testing::Test {
protected:
    void SetUp() override {
        QOR_engine_close();
        group = QOR_group_create("g");
        // The selection is not part of the engine, so it is emptied separately; otherwise polygon
        // handles from an earlier test could still be selected.
        Sel().SetSelectedPolygons({});
    }
    void TearDown() override { QOR_engine_close(); }

    // Needs the group made in SetUp. The polygon's points keep the order of k, which the flip
    // tests rely on when they pair point k with point n - 1 - k.
    int32_t MakePolygon(int n) const {
        const int32_t polygon = QOR_polygon_create();
        QOR_polygon_set_group(polygon, group);
        for (int k = 0; k < n; ++k) {
            // With n = 4 the points come at (4, 0), (0, -4), (-4, 0) and (0, 4), apart from
            // rounding.
            const double a = -2 * M_PI * k / n; // clockwise seen from +z
            // The order is x, y, z, bitmap x, bitmap y, brightness. Point k = 2 gets the bitmap
            // position (0.25, 0.5) and brightness 12; these steps are exact in binary, so they can
            // be compared without a tolerance.
            const double record[6] = {4 * std::cos(a), 4 * std::sin(a), 1, 0.125 * k, 1 - 0.25 * k, 10.0 + k};
            const int32_t point = QOR_polygon_add_point(polygon, record);
            // Differs for each k and is not of unit length: k = 2 gives (1, -0.25, 1.25).
            const double normal[3] = {0.5 * k, -0.25, 1 + 0.125 * k};
            QOR_point_set_normal(point, normal);
        }
        return polygon;
    }
    static std::map<std::array<double, 3>, PointRead> ByPosition(const std::vector<PointRead>& points) {
        std::map<std::array<double, 3>, PointRead> out;
        for (const PointRead& p : points)
            out[p.xyz] = p;
        return out;
    }
    // The handles are compared as well, so the same engine points must stand in the same order. A
    // failed size check returns from this helper only, before any index runs past the shorter
    // list; the calling test goes on.
    static void ExpectSameValues(const std::vector<PointRead>& a, const std::vector<PointRead>& b) {
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].handle, b[i].handle) << "point " << i;
            EXPECT_EQ(a[i].xyz, b[i].xyz) << "point " << i;
            EXPECT_EQ(a[i].bitmapXy, b[i].bitmapXy) << "point " << i;
            EXPECT_EQ(a[i].brightness, b[i].brightness) << "point " << i;
            EXPECT_EQ(a[i].normal, b[i].normal) << "point " << i;
        }
    }

    int32_t group = 0;
};

class FlipPolygonOfSize : public PolygonHelpersTest, public ::testing::WithParamInterface<int> {};

TEST_P(FlipPolygonOfSize, ReversesValuesAlongThePointsAndNegatesEachPositionsNormal) {
    const int n = GetParam();
    const int32_t polygon = MakePolygon(n);
    const auto before = ReadPolygonPoints(polygon);
    FlipPolygon(polygon);
    const auto after = ReadPolygonPoints(polygon);
    ASSERT_EQ(before.size(), after.size());
    for (size_t k = 0; k < after.size(); ++k) {
        // Values run backwards along the points: with n = 4, point 0 takes the values of point 3.
        // With n = 5, point 2 keeps its own values and only its normal is turned.
        const PointRead& from = before[after.size() - 1 - k];
        // The points themselves stay in their places in the polygon; only the values they carry
        // move.
        EXPECT_EQ(before[k].handle, after[k].handle);
        EXPECT_EQ(from.xyz, after[k].xyz) << "point " << k;
        EXPECT_EQ(from.bitmapXy, after[k].bitmapXy) << "point " << k;
        EXPECT_EQ(from.brightness, after[k].brightness) << "point " << k;
        // A smoothed normal belongs to its position: it travels with it, turned round.
        Vector3D negated = from.normal;
        NegateVector(negated);
        EXPECT_EQ(negated, after[k].normal) << "point " << k;
    }
}

// The comparison has no tolerance, so a flip may move values and change signs but must not bring
// in any rounding.
TEST_P(FlipPolygonOfSize, FlippingTwiceRestoresEveryValueExactly) {
    const int32_t polygon = MakePolygon(GetParam());
    const auto before = ReadPolygonPoints(polygon);
    FlipPolygon(polygon);
    FlipPolygon(polygon);
    ExpectSameValues(before, ReadPolygonPoints(polygon));
}

// Sizes 1 and 2 are too small to span a plane, odd sizes have a middle point that trades with
// none, and even sizes consist of pairs only.
INSTANTIATE_TEST_SUITE_P(PolygonHelpers, FlipPolygonOfSize, ::testing::Values(1, 2, 3, 4, 5, 6));

// The welded table's entries are numbered, and the selection keeps those numbers for the points
// of its polygons: flipping polygons, the selected ones or (for a mirror) all of the group's,
// must leave every entry where it was, each still holding the points at its position.
TEST_F(PolygonHelpersTest, FlippingPolygonsKeepsEveryWeldedEntryInItsPlace) {
    struct Case {
        const char* name;
        std::function<void(int32_t first)> flip;
    };
    const Case cases[] = {
        {"the selected polygons",
         [](int32_t first) {
             // The handles are read from element 1 on, so element 0 is a filler and the count of 1
             // covers just the first polygon.
             const int32_t flipped[] = {0, first};
             FlipPolygons(flipped, 1);
         }},
        {"every polygon of the group", [this](int32_t) { FlipGroupPolygons(group); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t first = MakePolygon(4);
        const int32_t second = QOR_polygon_create();
        QOR_polygon_set_group(second, group);
        for (int k = 0; k < 3; ++k) {
            // The points (20, 0), (21, 5) and (22, 0) at z = 0 share no position with the square
            // on the circle at z = 1, so the table gets 4 + 3 = 7 entries.
            const double record[6] = {20.0 + k, 5.0 * (k % 2), 0, 0, 0, 0};
            QOR_polygon_add_point(second, record);
        }
        BuildGroupWeldedPoints(group);
        // Reads each entry's positions through its point handles, with both entries and their
        // points counted from 1. A flip hands positions from point to point, so an entry that
        // simply kept its old handles would now read a different position.
        const auto positions = [] {
            std::vector<std::vector<std::array<double, 3>>> out;
            for (int32_t k = 1; k <= NumOfWeldedPts(); ++k) {
                std::vector<std::array<double, 3>> entry;
                for (int32_t i = 1; i <= WeldedPts(k).NumOfPts(); ++i) {
                    std::array<double, 3> p{};
                    QOR_point_get_xyz(WeldedPts(k).Point(i), p.data());
                    entry.push_back(p);
                }
                out.push_back(entry);
            }
            return out;
        };
        const auto before = positions();
        ASSERT_EQ(7u, before.size());
        c.flip(first);
        EXPECT_EQ(before, positions());
        ReleaseWeldedPts();
        // Takes both polygons out of the group, so that the next case again welds only its own two
        // and finds 7 entries.
        for (const int32_t p : {first, second})
            QOR_polygon_set_group(p, 0);
    }
}

TEST_F(PolygonHelpersTest, FlipPolygonTurnsTheFront) {
    const int32_t polygon = MakePolygon(5);
    PlaneEquation before{}, after{};
    QOR_polygon_get_plane(polygon, before.data());
    FlipPolygon(polygon);
    QOR_polygon_get_plane(polygon, after.data());
    // The points run clockwise seen from +z and the normal is +z, so the front is the side from
    // which the points run clockwise.
    EXPECT_NEAR(1, before[2], 1e-12);
    EXPECT_NEAR(-1, after[2], 1e-12);
}

TEST_F(PolygonHelpersTest, FlipGroupPolygonsTurnsEveryFrontAndKeepsEachPositionsNormal) {
    const CubeWorld world(0, 0, 0, 2);
    std::map<int32_t, std::vector<PointRead>> before;
    for (int32_t face : world.faces) {
        // Give every corner its own smoothed normal.
        for (int32_t p = QOR_polygon_get_first_point(face); p != 0; p = QOR_point_get_next_point(p)) {
            Vector3D xyz{};
            QOR_point_get_xyz(p, xyz.data());
            // With the corner's position as its normal, the later check needs no table: after the
            // flip each point's normal must still equal its position. Unlike FlipPolygon, the
            // group flip does not leave the normals negated.
            QOR_point_set_normal(p, xyz.data());
        }
        before[face] = ReadPolygonPoints(face);
    }
    FlipGroupPolygons(world.parent);
    const double centre[3] = {0, 0, 0};
    for (int32_t face : world.faces) {
        PlaneEquation plane{};
        QOR_polygon_get_plane(face, plane.data());
        // Once the fronts are turned inwards, the cube's centre lies on the side each normal
        // points to, which is answered with 1.
        EXPECT_EQ(1, QOR_math_get_plane_point_relations(plane.data(), centre, 0)) << "face " << face;
        for (const PointRead& p : ReadPolygonPoints(face))
            EXPECT_EQ(p.xyz, p.normal);
    }
    FlipGroupPolygons(world.parent);
    for (int32_t face : world.faces)
        ExpectSameValues(before[face], ReadPolygonPoints(face));
}

TEST_F(PolygonHelpersTest, TranslucencyOutsideAByteRaisesOverflowBeforeAnyPolygonChanges) {
    const int32_t first = MakePolygon(3), second = MakePolygon(3);
    // A value that is neither 0 nor a bad one, so that an unwanted write by the failing calls
    // below would be seen.
    SetGroupPolTranslucency(group, 7);
    EXPECT_EQ(7, QOR_polygon_get_translucent(first));
    EXPECT_EQ(7, QOR_polygon_get_translucent(second));
    // The nearest values on either side of the range 0 to 255.
    for (int32_t bad : {256, -1}) {
        try {
            SetGroupPolTranslucency(group, bad);
            ADD_FAILURE() << "no error for " << bad;
        } catch (const AppError& e) {
            EXPECT_EQ(errOverflow, e.Number());
        }
        EXPECT_EQ(7, QOR_polygon_get_translucent(first));
    }
}

TEST_F(PolygonHelpersTest, GroupSettersReachEveryPolygonOfSubGroups) {
    const CubeWorld world;
    // The setter is given the parent, and the faces are reached through the group below it.
    SetGroupPolLightDiminution(world.parent, 0.75);
    for (int32_t face : world.faces)
        EXPECT_EQ(0.75, QOR_polygon_get_light_diminution(face));
}

TEST_F(PolygonHelpersTest, AverageNormalOfTheSelectedPolygons) {
    const CubeWorld world;
    const auto average = [](std::initializer_list<int32_t> polygons) {
        Sel().SetSelectedPolygons(std::vector<int32_t>(polygons));
        PlaneEquation result{};
        GetSelPolsAvgNormal(result);
        return result;
    };
    // Faces 0 and 2 are the top (+z) and +x sides; 0 and 1 face opposite ways.
    const PlaneEquation top = average({world.faces[0]});
    EXPECT_NEAR(1, top[2], 1e-12);
    EXPECT_EQ(0, top[3]);
    // The mean of (0, 0, 1) and (1, 0, 0) is (0.5, 0, 0.5); the result is not brought back to unit
    // length.
    const PlaneEquation corner = average({world.faces[0], world.faces[2]});
    EXPECT_NEAR(0.5, corner[0], 1e-12);
    EXPECT_NEAR(0.5, corner[2], 1e-12);
    // Opposite normals cancel out to zeros, and this is not an error; only an empty selection is,
    // as the next test shows.
    const PlaneEquation opposite = average({world.faces[0], world.faces[1]});
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(0, opposite[k], 1e-12);
}

TEST_F(PolygonHelpersTest, AverageNormalOfNoSelectionRaisesDivisionByZero) {
    Sel().SetSelectedPolygons({});
    PlaneEquation result{};
    try {
        GetSelPolsAvgNormal(result);
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(errDivisionByZero, e.Number());
    }
}

} // namespace
