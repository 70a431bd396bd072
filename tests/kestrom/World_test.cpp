/*
 * Exercises the world through its C API: plane sides, transforms and their inverses, group walks
 * and counts, handles, names, copies, and the normals, brightness and surfaces stored with points
 * and polygons. Small tests build a CubeWorld, whose six four-cornered faces sit in the group cube
 * inside the group parent, so what is asked of parent has to reach through a sub-group. The large
 * tests make thousands of polygons, keep a plain model of the expected values beside the engine
 * and compare the two after random edits and again after a save and load. The engine holds one
 * world for the whole process, so tests that build their own close it before they start and when
 * they end.
 */
#include "kestrom/kestrom.h"
#include "support/CubeWorld.h"

#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Flattens the points to x, y, z triples in walk order, sub-groups included. Two results can be
// compared position by position only while the order of polygons and points stays the same.
std::vector<double> PointsOf(int32_t group) {
    std::vector<double> out;
    for (int32_t p = QOR_group_get_first_polygon(group); p; p = QOR_group_get_next_polygon(group, p))
        for (int32_t q = QOR_polygon_get_first_point(p); q; q = QOR_point_get_next_point(q)) {
            double v[3];
            QOR_point_get_xyz(q, v);
            out.insert(out.end(), v, v + 3);
        }
    return out;
}

} // namespace

TEST(WorldConventions, FrontIsTheClockwiseSideForEveryCubeFace) {
    CubeWorld w(5, -3, 2, 2);
    const double centre[3] = {5, -3, 2};
    for (int32_t f : w.faces) {
        double plane[4];
        ASSERT_EQ(1, QOR_polygon_get_plane(f, plane));
        EXPECT_NEAR(1.0, plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2], 1e-12);
        // Faces were built clockwise seen from outside: the centre lies behind every one.
        EXPECT_EQ(2, QOR_math_get_plane_point_relations(plane, centre, 0));
    }
    // Turning the point order round turns the plane round with it: the same centre that gave 2,
    // behind, must now give 1, in front.
    QOR_polygon_flip_visible_side(w.faces[0]);
    double plane[4];
    QOR_polygon_get_plane(w.faces[0], plane);
    EXPECT_EQ(1, QOR_math_get_plane_point_relations(plane, centre, 0));
}

// A change and the change that undoes it. These are plain function pointers, so the lambdas in the
// table cannot capture anything, and name becomes part of the test's name, so it must be unique
// and made of letters, digits and underscores.
struct Transform {
    const char* name;
    void (*forward)(int32_t);
    void (*back)(int32_t);
};

class WorldInverseTransforms : public ::testing::TestWithParam<Transform> {};

TEST_P(WorldInverseTransforms, RestorePointsOfGroupAndSubGroups) {
    CubeWorld w(1, 2, 3, 4);
    const std::vector<double> before = PointsOf(w.parent);
    GetParam().forward(w.parent);
    // Without this, a pair of calls that both did nothing would pass the comparison below.
    EXPECT_NE(before, PointsOf(w.parent));
    GetParam().back(w.parent);
    const std::vector<double> after = PointsOf(w.parent);
    ASSERT_EQ(before.size(), after.size());
    // Compared with a tolerance because the way there and back rounds: 1/3.0 is not exactly a
    // third, and adding and taking away 1000 drops low digits.
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR(before[i], after[i], 1e-9);
}

// Each backward step is the arithmetic inverse of the forward one: the negative angle, the
// reciprocal factors (3 with 1/3, 0.5 with 2, 7 with 1/7) or the negative shift. The mirror is its
// own inverse, as -1 times -1 is 1.
INSTANTIATE_TEST_SUITE_P(
    Table, WorldInverseTransforms,
    ::testing::Values(Transform{"rotate_x", [](int32_t g) { QOR_group_rotate(g, 37, 0, 0); },
                                [](int32_t g) { QOR_group_rotate(g, -37, 0, 0); }},
                      Transform{"rotate_z_own", [](int32_t g) { QOR_group_rotate(g, 123.4, 1, 2); },
                                [](int32_t g) { QOR_group_rotate(g, -123.4, 1, 2); }},
                      Transform{"scale", [](int32_t g) { QOR_group_scale(g, 0, 3, 0.5, 7); },
                                [](int32_t g) { QOR_group_scale(g, 0, 1 / 3.0, 2, 1 / 7.0); }},
                      Transform{"mirror", [](int32_t g) { QOR_group_scale(g, 1, -1, 1, 1); },
                                [](int32_t g) { QOR_group_scale(g, 1, -1, 1, 1); }},
                      Transform{"move",
                                [](int32_t g) {
                                    const double s[3] = {1e3, -2, 0.5};
                                    QOR_group_move(g, s, 0);
                                },
                                [](int32_t g) {
                                    const double s[3] = {-1e3, 2, -0.5};
                                    QOR_group_move(g, s, 0);
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WorldInverseTransforms, WorldAxesScaleOfATurnedUnevenGroupKeepsItsLocationAndGoesBack) {
    // Turned, its own axes leave the world's; a point pulled out makes it uneven, so its own-axes
    // box would not stay centred on the location under a scaling along the world axes.
    CubeWorld w(1, 2, 3, 4);
    // Two turns about different axes, so that no axis of the group is left lying along one of the
    // world's.
    QOR_group_rotate(w.parent, 30, 0, 2);
    QOR_group_rotate(w.parent, 20, 0, 0);
    const int32_t corner = QOR_polygon_get_first_point(w.faces[0]);
    double at[3];
    QOR_point_get_xyz(corner, at);
    at[0] += 3;
    at[2] -= 1;
    QOR_point_set_xyz(corner, at);
    const std::vector<double> before = PointsOf(w.parent);
    double l0[3], l1[3];
    QOR_group_get_location(w.parent, &l0[0], &l0[1], &l0[2]);
    // Three different factors, so a mix-up of axes shows. The location is the fixed point of the
    // scaling and must read the same before and after; otherwise the reciprocal factors below
    // would work about another point and not bring the points back.
    ASSERT_EQ(1, QOR_group_scale(w.parent, 0, 1.7, 0.6, 2.5));
    QOR_group_get_location(w.parent, &l1[0], &l1[1], &l1[2]);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(l0[k], l1[k], 1e-9) << k;
    ASSERT_EQ(1, QOR_group_scale(w.parent, 0, 1 / 1.7, 1 / 0.6, 1 / 2.5));
    const std::vector<double> after = PointsOf(w.parent);
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR(before[i], after[i], 1e-9) << i;
}

TEST(WorldGroups, CountsBoxesAndWalksIncludeSubGroups) {
    CubeWorld w(0, 0, 0, 2);
    // The parent has no polygons of its own here; the six counted are the cube's. Group 0 in the
    // next line means the whole world.
    EXPECT_EQ(6, QOR_group_get_number_of_polygons(w.parent));
    EXPECT_EQ(6, QOR_group_get_number_of_polygons(0));
    // A face has four points of three numbers, so twelve per face: 72 / 12 = 6.
    EXPECT_EQ(6u, PointsOf(w.parent).size() / 12);
    // The lowest x, y and z come first, then the highest, so box[0] is the lowest x and box[5] the
    // highest z. A cube of edge 2 about the origin reaches from -1 to 1.
    double box[6];
    QOR_group_get_bounding_box(w.parent, box);
    EXPECT_DOUBLE_EQ(-1, box[0]);
    EXPECT_DOUBLE_EQ(1, box[5]);
    // The cached box follows an edit of a point of a sub-group.
    const int32_t p = QOR_polygon_get_first_point(w.faces[0]);
    // Only one face's copy of the corner is pulled up to z 9. The other faces have points of their
    // own there, so the lowest x stays -1, and the step of 10 below takes it to 9.
    const double far[3] = {0, 0, 9};
    QOR_point_set_xyz(p, far);
    QOR_group_get_bounding_box(w.parent, box);
    EXPECT_DOUBLE_EQ(9, box[5]);
    // ... and a move of the sub-group.
    const double step[3] = {10, 0, 0};
    QOR_group_move(w.cube, step, 0);
    QOR_group_get_bounding_box(w.parent, box);
    EXPECT_DOUBLE_EQ(9, box[0]);
}

TEST(WorldGroups, LocationCentreOfMassAndBoxCentreAreOnePoint) {
    CubeWorld w(3, 4, 5, 2);
    // Turned and then stretched unevenly, the cube stays symmetric about its middle, which is why
    // the three ways to find that middle must still agree.
    QOR_group_rotate(w.parent, 30, 0, 2);
    QOR_group_scale(w.parent, 0, 2, 1, 1);
    double x, y, z, c[3], box[6];
    QOR_group_get_location(w.parent, &x, &y, &z);
    QOR_group_get_center_of_mass(w.parent, c);
    QOR_group_get_bounding_box(w.parent, box);
    EXPECT_NEAR(x, c[0], 1e-12);
    EXPECT_NEAR(y, c[1], 1e-12);
    EXPECT_NEAR(z, c[2], 1e-12);
    EXPECT_NEAR(x, (box[0] + box[3]) / 2, 1e-12);
    EXPECT_NEAR(y, (box[1] + box[4]) / 2, 1e-12);
    // Setting the location read back must not move the group.
    const std::vector<double> before = PointsOf(w.parent);
    // Compared exactly, without a tolerance: a location set to what was just read must give a step
    // of zero, or points would creep a little with every read and set.
    const double l[3] = {x, y, z};
    QOR_group_set_location(w.parent, l);
    EXPECT_EQ(before, PointsOf(w.parent));
}

TEST(WorldGroups, DisableThroughFathersAndFakeDeleteKeepsEverything) {
    CubeWorld w;
    EXPECT_EQ(1, QOR_group_is_groupA_included_in_enabled_parts_of_groupB(w.cube, 0));
    // Disabling the father leaves the child's own flag at 0. Whether a group is in an enabled part
    // therefore has to be found by looking at its fathers too, as the next two checks show.
    QOR_group_disable(w.parent, 1);
    EXPECT_EQ(0, QOR_group_is_disable(w.cube));
    EXPECT_EQ(0, QOR_group_is_groupA_included_in_enabled_parts_of_groupB(w.cube, 0));
    // Fake delete: no father, disabled; handles and polygons stay.
    QOR_group_set_father_group(w.cube, 0);
    QOR_group_disable(w.cube, 1);
    EXPECT_EQ(0, QOR_group_get_number_of_polygons(w.parent));
    EXPECT_EQ(6, QOR_group_get_number_of_polygons(w.cube));
    EXPECT_EQ(w.cube, QOR_polygon_get_group(w.faces[3]));
    // Putting the group back under its father and enabling it undoes the whole deletion, which
    // works only because nothing was freed.
    QOR_group_set_father_group(w.cube, w.parent);
    QOR_group_disable(w.cube, 0);
    EXPECT_EQ(6, QOR_group_get_number_of_polygons(w.parent));
}

TEST(WorldGroups, PolygonPutAheadOfAnotherJoinsItsGroupAtThatPlace) {
    // parent's own polygons are faces 0 to 2, the cube keeps 3 to 5.
    CubeWorld w;
    for (int i = 0; i < 3; ++i)
        QOR_polygon_set_group(w.faces[i], w.parent);
    // Spells the walk as face numbers, with p for a polygon held by parent itself and c for one in
    // the cube. The inner search has no end of its own, so the walk may hold nothing but the six
    // faces.
    const auto order = [&] {
        std::string text;
        for (int32_t p = QOR_group_get_first_polygon(w.parent); p;
             p = QOR_group_get_next_polygon(w.parent, p)) {
            int index = 0;
            while (w.faces[index] != p)
                ++index;
            text += std::to_string(index) + (QOR_polygon_get_group(p) == w.parent ? "p " : "c ");
        }
        return text;
    };
    // A group's own polygons come before those of its sub-groups in the walk.
    ASSERT_EQ("0p 1p 2p 3c 4c 5c ", order());
    // The cases build on one another: each starts from the order the last one left, so they cannot
    // be reordered or run alone.
    const struct {
        int moved, before;
        const char* after;
    } cases[] = {
        {2, 0, "2p 0p 1p 3c 4c 5c "}, // to the head of the group's own list
        {1, 0, "2p 1p 0p 3c 4c 5c "}, // between two
        {5, 1, "2p 5p 1p 0p 3c 4c "}, // out of the sub-group into the father
        {0, 3, "2p 5p 1p 0c 3c 4c "}, // down into the sub-group
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.after);
        EXPECT_EQ(1, QOR_polygon_set_group_before(w.faces[k.moved], w.faces[k.before]));
        EXPECT_EQ(k.after, order());
        EXPECT_EQ(6, QOR_group_get_number_of_polygons(w.parent));
    }
    // The cube lost face 5 and gained face 0, so it holds 0, 3 and 4. The parent's total stays 6
    // throughout, since it counts both groups.
    EXPECT_EQ(3, QOR_group_get_number_of_polygons(w.cube));
    // Refused: ahead of itself, ahead of a polygon of no group, unknown handles.
    const int32_t loose = QOR_polygon_create();
    EXPECT_EQ(0, QOR_polygon_set_group_before(w.faces[1], w.faces[1]));
    EXPECT_EQ(0, QOR_polygon_set_group_before(w.faces[1], loose));
    EXPECT_EQ(0, QOR_polygon_set_group_before(987654321, w.faces[1]));
    EXPECT_EQ("2p 5p 1p 0c 3c 4c ", order());
}

TEST(WorldGroups, RefusesLoopsAndUngroupWalkSurvivesMovingChildrenOut) {
    CubeWorld w;
    // The cube is already inside parent, so making it parent's father would close a ring that no
    // walk up or down could leave.
    EXPECT_EQ(0, QOR_group_set_father_group(w.parent, w.cube));
    const int32_t a = QOR_group_create("a"), b = QOR_group_create("b");
    QOR_group_set_father_group(a, w.parent);
    QOR_group_set_father_group(b, w.parent);
    int moved = 0;
    for (int32_t c = QOR_group_get_first_included_group(w.parent); c;
         c = QOR_group_get_next_included_group(w.parent, c))
        if (QOR_group_get_father_group(c) == w.parent) {
            // The child leaves the group before the loop asks for its successor, and that request
            // must still be answered. Polygon walks behave otherwise: they end when the current
            // polygon has left the group.
            QOR_group_set_father_group(c, 0);
            ++moved;
        }
    EXPECT_EQ(3, moved);
    EXPECT_EQ(0, QOR_group_get_first_included_group(w.parent));
}

TEST(WorldHandles, UniqueAcrossKindsNeverReusedAndStaleAfterDelete) {
    CubeWorld w;
    // Inserting into the set reports false for a value already there, so each insertion below also
    // checks that the new handle differs from all earlier ones, whatever their kind.
    std::set<int32_t> seen = {w.parent, w.cube};
    for (int32_t f : w.faces)
        EXPECT_TRUE(seen.insert(f).second);
    EXPECT_TRUE(seen.insert(QOR_camera_create("c")).second);
    EXPECT_TRUE(seen.insert(QOR_light_create("l", nullptr)).second);
    const double pts[3] = {0, 0, 0};
    EXPECT_TRUE(seen.insert(QOR_track_create("t", 0, pts, 1)).second);
    EXPECT_TRUE(seen.insert(QOR_background_create("b", 0)).second);
    EXPECT_EQ(1, QOR_group_delete_members(w.parent));
    EXPECT_EQ(0, QOR_group_is_group(w.cube, nullptr));
    EXPECT_EQ(0, QOR_polygon_is_polygon(w.faces[0], nullptr));
    // The set still holds the deleted handles, so a fresh handle not found in it shows that a
    // deleted one is not given out again.
    const int32_t fresh = QOR_group_create("fresh");
    EXPECT_EQ(0u, seen.count(fresh));
    // Wrong kinds fail without touching anything.
    EXPECT_EQ(0, QOR_polygon_set_group(fresh, fresh));
    // The largest handle gathered is either a deleted one or not a group at all, so the answer is
    // -1. That keeps a failure apart from 0, which means a group that is not disabled.
    EXPECT_EQ(-1, QOR_group_is_disable(*seen.rbegin()));
}

TEST(WorldNames, BufferIsAlwaysTerminatedAndNeverOverrun) {
    CubeWorld w;
    char buf[8];
    std::memset(buf, 'x', sizeof buf);
    QOR_group_set_name(w.cube, "a rather long name");
    // The size counts the terminating zero: 4 leaves room for "a r" and the zero, and the fill
    // byte right after them must be untouched.
    ASSERT_EQ(1, QOR_entity_get_name(w.cube, buf, 4));
    EXPECT_STREQ("a r", buf);
    EXPECT_EQ('x', buf[4]);
    EXPECT_EQ(0, QOR_entity_get_name(w.cube, nullptr, 255));
    EXPECT_EQ(0, QOR_entity_get_name(w.cube, buf, 0));
    // An unknown handle fails but still empties the buffer, so a caller who ignores the result
    // does not read the previous name.
    EXPECT_EQ(0, QOR_entity_get_name(999999, buf, 8));
    EXPECT_STREQ("", buf);
}

TEST(WorldCopies, TriangulatedCopyCoversConcavePolygonArea) {
    QOR_engine_close();
    const int32_t g = QOR_group_create("L");
    const int32_t p = QOR_polygon_create();
    QOR_polygon_set_group(p, g);
    // An L shape, clockwise seen from +z, area 3.
    const double pts[6][2] = {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}};
    for (const auto& q : pts) {
        // The first three numbers are the position; the brightness tests further down use the
        // sixth.
        const double rec[6] = {q[0], q[1], 0, 0, 0, 0};
        QOR_polygon_add_point(p, rec);
    }
    // Six corners make 6 - 2 = 4 triangles. A fan from the corner (0, 2) would also give four, but
    // one of them, (0, 2), (1, 1), (2, 1), faces the other way and the areas add up to 4 instead
    // of 3. Count, facing and area are therefore all checked.
    const int32_t copy = QOR_group_create_copy_made_of_triangles(g);
    EXPECT_EQ(4, QOR_group_get_number_of_polygons(copy));
    double area = 0;
    for (int32_t t = QOR_group_get_first_polygon(copy); t; t = QOR_group_get_next_polygon(copy, t)) {
        ASSERT_EQ(3, QOR_polygon_get_num_of_points(t));
        double plane[4];
        QOR_polygon_get_plane(t, plane);
        EXPECT_NEAR(1, plane[2], 1e-12); // same front as the source
        double v[3][3];
        int k = 0;
        for (int32_t q = QOR_polygon_get_first_point(t); q; q = QOR_point_get_next_point(q))
            QOR_point_get_xyz(q, v[k++]);
        // Half the cross product of two edges. It is negative for points that run clockwise, hence
        // the absolute value.
        area +=
            std::abs((v[1][0] - v[0][0]) * (v[2][1] - v[0][1]) - (v[2][0] - v[0][0]) * (v[1][1] - v[0][1])) /
            2;
    }
    EXPECT_NEAR(3, area, 1e-12);
    QOR_engine_close();
}

TEST(WorldCopies, DuplicateTreeCopiesSubGroupsWithNewHandles) {
    CubeWorld w;
    const int32_t copy = QOR_group_duplicate_tree(w.parent);
    EXPECT_EQ(6, QOR_group_get_number_of_polygons(copy));
    EXPECT_EQ(PointsOf(w.parent), PointsOf(copy));
    EXPECT_NE(w.faces[0], QOR_group_get_first_polygon(copy));
    // The copy stands beside the source, so the world now holds 6 + 6 polygons.
    EXPECT_EQ(12, QOR_group_get_number_of_polygons(0));
}

namespace {

// Takes the handles down before a test edits the group, so that later steps can be compared with
// the order as it was.
std::vector<int32_t> WalkOf(int32_t group) {
    std::vector<int32_t> out;
    for (int32_t p = QOR_group_get_first_polygon(group); p; p = QOR_group_get_next_polygon(group, p))
        out.push_back(p);
    return out;
}

std::vector<double> NormalOf(int32_t point) {
    std::vector<double> n(3);
    QOR_point_get_normal(point, n.data());
    return n;
}

// Counts from 0. The polygon must have more than n points, as nothing here stops at its end.
int32_t NthPoint(int32_t polygon, int n) {
    int32_t q = QOR_polygon_get_first_point(polygon);
    while (n-- > 0)
        q = QOR_point_get_next_point(q);
    return q;
}

} // namespace

TEST(WorldWalks, EveryStepSeesTheEditsMadeSinceTheLastOne) {
    CubeWorld w;
    const std::vector<int32_t> all = WalkOf(w.parent);
    ASSERT_EQ(6u, all.size());
    // Interleaved walks of two groups do not disturb each other.
    int32_t a = QOR_group_get_first_polygon(w.parent), b = QOR_group_get_first_polygon(0);
    for (size_t i = 1; i < all.size(); ++i) {
        // A step is worked out from the group and the handle passed in. If the engine kept one
        // current position instead, these two walks would push each other forward.
        a = QOR_group_get_next_polygon(w.parent, a);
        b = QOR_polygon_get_next(b);
        EXPECT_EQ(all[i], a);
        EXPECT_EQ(all[i], b);
    }
    // Deleting the polygon the walk would go to next: the walk skips it.
    int32_t p = QOR_group_get_next_polygon(w.parent, QOR_group_get_first_polygon(w.parent));
    ASSERT_EQ(all[1], p);
    QOR_polygon_delete(all[2]);
    p = QOR_group_get_next_polygon(w.parent, p);
    EXPECT_EQ(all[3], p);
    // The current polygon moved out of the group, or deleted: the walk ends.
    const int32_t other = QOR_group_create("other");
    QOR_polygon_set_group(p, other);
    EXPECT_EQ(0, QOR_group_get_next_polygon(w.parent, p));
    // Number 2 is deleted and number 3 now belongs to another group, so the step from number 1
    // lands on number 4.
    EXPECT_EQ(all[4], QOR_group_get_next_polygon(w.parent, all[1]));
    QOR_polygon_delete(all[4]);
    EXPECT_EQ(0, QOR_group_get_next_polygon(w.parent, all[4]));
    // With 2, 3 and 4 all gone, the same step from number 1 now reaches the last polygon.
    EXPECT_EQ(all[5], QOR_group_get_next_polygon(w.parent, all[1]));
    // Its sub-group moved out: the same.
    p = QOR_group_get_first_polygon(w.parent);
    QOR_group_set_father_group(w.cube, 0);
    // Here p itself was not touched; it left parent because the group that holds it did.
    EXPECT_EQ(0, QOR_group_get_next_polygon(w.parent, p));
    QOR_group_delete_members(other);
}

// The points of a group read in one call are those of the walk, after edits that move points in
// the pool (a point added to an older polygon) and with a sub-group in the middle of the walk.
TEST(WorldPoints, ReadInOneCallAsTheWalkGivesThem) {
    CubeWorld w;
    QOR_polygon_delete(w.faces[3]);
    const double extra[6] = {5, 6, 7, 0, 0, 0};
    QOR_polygon_add_point(w.faces[1], extra);
    const int32_t own = QOR_polygon_create();
    QOR_polygon_set_group(own, w.parent);
    const double corner[6] = {-3, -4, -5, 0, 0, 0};
    QOR_polygon_add_point(own, corner);
    std::vector<int32_t> handles;
    for (int32_t p = QOR_group_get_first_polygon(w.parent); p; p = QOR_group_get_next_polygon(w.parent, p))
        for (int32_t q = QOR_polygon_get_first_point(p); q; q = QOR_point_get_next_point(q))
            handles.push_back(q);
    const std::vector<double> xyz = PointsOf(w.parent);
    const auto n = static_cast<int32_t>(handles.size());
    // Five faces are left with four points each, one of them got an extra point, and the new
    // polygon has one: 22 in all.
    ASSERT_EQ(5 * 4 + 1 + 1, n);

    // One place more than needed, filled with -7, so a write past the last point is caught.
    std::vector<int32_t> gotHandles(handles.size() + 1, -7);
    std::vector<double> gotXyz(xyz.size() + 3, -7);
    EXPECT_EQ(n, QOR_group_get_points(w.parent, gotHandles.data(), gotXyz.data(), n + 1));
    EXPECT_EQ(handles, std::vector<int32_t>(gotHandles.begin(), gotHandles.begin() + n));
    EXPECT_EQ(xyz, std::vector<double>(gotXyz.begin(), gotXyz.begin() + 3 * n));
    EXPECT_EQ(-7, gotHandles[static_cast<size_t>(n)]) << "nothing written past the points";
    // Null buffers with no room ask for the count alone, which lets a caller size its arrays
    // before the real call.
    EXPECT_EQ(n, QOR_group_get_points(0, nullptr, nullptr, 0)) << "group 0: the world";

    // Too little room: the first points, the others untouched, and the count to make room for.
    std::vector<int32_t> few(4, -7);
    // The result is the full count even though only three handles fit, so a caller can tell from a
    // result larger than its room that the list was cut short.
    EXPECT_EQ(n, QOR_group_get_points(w.parent, few.data(), nullptr, 3));
    EXPECT_EQ((std::vector<int32_t>{handles[0], handles[1], handles[2], -7}), few);

    EXPECT_EQ(0, QOR_group_get_points(123456789, gotHandles.data(), nullptr, n)) << "unknown handle";
    EXPECT_EQ(0, QOR_group_get_points(w.faces[0], gotHandles.data(), nullptr, n)) << "not a group";
    // A negative room is refused with 0 and not treated like a room of 0, which would return the
    // count.
    EXPECT_EQ(0, QOR_group_get_points(w.parent, gotHandles.data(), nullptr, -1));
}

TEST(WorldPoints, StoredNormalsFollowTheirPointsThroughPoolMovesFlipsCopiesAndTurns) {
    CubeWorld w;
    const int32_t f = w.faces[0], g = w.faces[1];
    // A point that was never given a normal reads as three zeros.
    EXPECT_EQ(std::vector<double>({0, 0, 0}), NormalOf(NthPoint(f, 1)));
    const double east[3] = {1, 0, 0}, minusZero[3] = {-0.0, 0, 0};
    ASSERT_EQ(1, QOR_point_set_normal(NthPoint(f, 1), east));
    ASSERT_EQ(1, QOR_point_set_normal(NthPoint(g, 0), minusZero));
    // Both handles are kept from here on, since the positions they are found at change with the
    // flip below.
    const int32_t moved = NthPoint(f, 1), negative = NthPoint(g, 0);
    // A new point of an older polygon moves its points to the end of the pool.
    const double rec[6] = {0, 0, 5, 0, 0, 0};
    const int32_t added = QOR_polygon_add_point(f, rec);
    EXPECT_EQ(std::vector<double>({1, 0, 0}), NormalOf(moved));
    EXPECT_EQ(std::vector<double>({0, 0, 0}), NormalOf(added));
    EXPECT_EQ(std::vector<double>({0, 0, 0}), NormalOf(NthPoint(f, 0)));
    // A normal of -0 is kept by its bits, so a save writes it back unchanged.
    EXPECT_TRUE(std::signbit(NormalOf(negative)[0]));
    // The polygon has five points by now, so the flip takes the one with the normal from position
    // 1 to position 3. The copy made next has it at 3 as well, and the new point has come to the
    // front.
    QOR_polygon_flip_visible_side(f);
    EXPECT_EQ(std::vector<double>({1, 0, 0}), NormalOf(moved));
    EXPECT_EQ(std::vector<double>({0, 0, 0}), NormalOf(NthPoint(f, 0)));
    const int32_t copy = QOR_polygon_duplicate(f);
    EXPECT_EQ(std::vector<double>({1, 0, 0}), NormalOf(NthPoint(copy, 3)));
    EXPECT_EQ(std::vector<double>({0, 0, 0}), NormalOf(NthPoint(copy, 2)));
    // A quarter turn about z takes (1, 0, 0) to (0, 1, 0). The turn mixes only x and y, so z must
    // be exactly 0, while the other two get a tolerance for the sine and cosine.
    ASSERT_EQ(1, QOR_group_rotate(w.cube, 90, 0, 2));
    const std::vector<double> turned = NormalOf(moved);
    EXPECT_NEAR(0, turned[0], 1e-6);
    EXPECT_NEAR(1, turned[1], 1e-6);
    EXPECT_EQ(0, turned[2]);
}

// Brightness is kept by point handle in an open table: setting, changing and clearing it on many
// points (so the table grows and entries move back behind cleared ones), deleting polygons, and a
// save and load must leave every point reading what it was last given, 0 where none.
TEST(WorldPoints, BrightnessFollowsEverySetClearDeleteAndLoad) {
    QOR_engine_close();
    const int32_t g = QOR_group_create("grid");
    std::vector<int32_t> polygons, points;
    for (int i = 0; i < 3000; ++i) {
        const int32_t p = QOR_polygon_create();
        QOR_polygon_set_group(p, g);
        for (int c = 0; c < 3; ++c) {
            const double rec[6] = {double(i), double(c), double(c == 2), 0, 0, 0};
            QOR_polygon_add_point(p, rec);
        }
        polygons.push_back(p);
    }
    for (const int32_t p : polygons)
        for (int32_t q = QOR_polygon_get_first_point(p); q; q = QOR_point_get_next_point(q))
            points.push_back(q);
    // Holds only points with a brightness other than 0; a point missing here is expected to read
    // 0.
    std::map<int32_t, double> expected;
    // A fixed seed, and numbers taken straight from the generator, give the same edits on every
    // run, so a failure can be repeated.
    std::mt19937 rng(7);
    auto check = [&](const char* when) {
        for (const int32_t q : points) {
            const auto it = expected.find(q);
            ASSERT_EQ(it == expected.end() ? 0.0 : it->second, QOR_point_get_brightness(q))
                << when << " " << q;
        }
    };
    // Four rounds of 6000 changes over 9000 points, so many points are set, cleared and set again.
    // The check comes after each round, which narrows down where a fault began.
    for (int round = 0; round < 4; ++round) {
        for (int k = 0; k < 6000; ++k) {
            const int32_t q = points[rng() % points.size()];
            // A third of the changes clear the brightness (0), the rest set one, some of them full.
            const double value = rng() % 3 == 0 ? 0.0 : (rng() % 2 == 0 ? 100.0 : 1 + rng() % 150);
            ASSERT_EQ(1, QOR_point_set_brightness(q, value));
            if (value == 0)
                expected.erase(q);
            else
                expected[q] = value;
        }
        check("after the changes");
    }
    // Deleting polygons forgets their points' brightness; the others keep theirs.
    for (size_t i = 0; i < polygons.size(); i += 7) {
        // The points have to be read before the polygon goes, since afterwards there is nothing
        // left to walk. Their handles stay in the list of points, so the check that follows also
        // asks deleted points for their brightness and expects 0.
        for (int32_t q = QOR_polygon_get_first_point(polygons[i]); q; q = QOR_point_get_next_point(q))
            expected.erase(q);
        ASSERT_EQ(1, QOR_polygon_delete(polygons[i]));
    }
    check("after the deletes");

    // Saved and loaded, the points come back in order with new handles and their brightness.
    QTemporaryDir dir;
    const std::string file = dir.filePath("bright.wld").toStdString();
    // Handles change with the load, so the values are compared by their place in the walk instead.
    std::vector<double> before;
    for (int32_t p = QOR_group_get_first_polygon(g); p; p = QOR_group_get_next_polygon(g, p))
        for (int32_t q = QOR_polygon_get_first_point(p); q; q = QOR_point_get_next_point(q))
            before.push_back(QOR_point_get_brightness(q));
    ASSERT_EQ(1, QOR_engine_save(file.c_str(), 0, 4611));
    ASSERT_EQ(1, QOR_engine_load_world(file.c_str(), "", "", 4));
    std::vector<double> after;
    const int32_t loaded = QOR_group_get_using_name("grid");
    for (int32_t p = QOR_group_get_first_polygon(loaded); p; p = QOR_group_get_next_polygon(loaded, p))
        for (int32_t q = QOR_polygon_get_first_point(p); q; q = QOR_point_get_next_point(q))
            after.push_back(QOR_point_get_brightness(q));
    EXPECT_EQ(before, after);
    QOR_engine_close();
}

// Most points of a loaded world share one brightness, which the engine keeps once: points set
// apart from it and back, copied, cleared or deleted must read back what they were given, and a
// save and load of such a world (whose load hands every point the shared value again) too.
TEST(WorldPoints, SharedBrightnessSurvivesPointsSetApartAndBackAndASaveAndLoad) {
    QOR_engine_close();
    const int32_t g = QOR_group_create("shared");
    std::vector<int32_t> polygons;
    for (int i = 0; i < 200; ++i) {
        const int32_t p = QOR_polygon_create();
        QOR_polygon_set_group(p, g);
        for (int c = 0; c < 3; ++c) {
            // The sixth number gives each of the 600 points a brightness of 100 from the start.
            const double rec[6] = {double(i), double(c), double(c == 2), 0, 0, 100};
            QOR_polygon_add_point(p, rec);
        }
        polygons.push_back(p);
    }
    auto readAll = [](int32_t group) {
        std::vector<double> out;
        for (int32_t p = QOR_group_get_first_polygon(group); p; p = QOR_group_get_next_polygon(group, p))
            for (int32_t q = QOR_polygon_get_first_point(p); q; q = QOR_point_get_next_point(q))
                out.push_back(QOR_point_get_brightness(q));
        return out;
    };
    // Two neighbours in one polygon: the first stays apart from the shared value, the second goes
    // apart and returns. Another polygon's point is cleared, so a value of 0 must not be mistaken
    // for the shared one.
    const int32_t dimmed = QOR_polygon_get_first_point(polygons[10]);
    const int32_t back = QOR_point_get_next_point(dimmed);
    const int32_t cleared = QOR_polygon_get_first_point(polygons[20]);
    ASSERT_EQ(1, QOR_point_set_brightness(dimmed, 40));
    ASSERT_EQ(1, QOR_point_set_brightness(back, 40));
    ASSERT_EQ(1, QOR_point_set_brightness(back, 100));
    ASSERT_EQ(1, QOR_point_set_brightness(cleared, 0));
    const int32_t copy = QOR_polygon_duplicate(polygons[10]); // its points take the brightness along
    ASSERT_NE(0, copy);
    ASSERT_EQ(1, QOR_polygon_delete(polygons[30]));
    EXPECT_EQ(40, QOR_point_get_brightness(dimmed));
    EXPECT_EQ(100, QOR_point_get_brightness(back));
    EXPECT_EQ(0, QOR_point_get_brightness(cleared));
    EXPECT_EQ(40, QOR_point_get_brightness(QOR_polygon_get_first_point(copy)));
    // The neighbour of the deleted polygon must not have lost its value with it.
    EXPECT_EQ(100, QOR_point_get_brightness(QOR_polygon_get_first_point(polygons[31])));
    const std::vector<double> before = readAll(g);
    // The copy added three points and the deletion took three, so there are 600 again. Three of
    // them differ from 100: the dimmed point, its copy and the cleared one.
    EXPECT_EQ(3 * 200 - 3, std::count(before.begin(), before.end(), 100.0));

    QTemporaryDir dir;
    const std::string file = dir.filePath("shared.wld").toStdString();
    ASSERT_EQ(1, QOR_engine_save(file.c_str(), 0, 4611));
    ASSERT_EQ(1, QOR_engine_load_world(file.c_str(), "", "", 4));
    const int32_t loaded = QOR_group_get_using_name("shared");
    EXPECT_EQ(before, readAll(loaded));
    // The loaded world's points go apart and back the same way.
    const int32_t first = QOR_polygon_get_first_point(QOR_group_get_first_polygon(loaded));
    ASSERT_EQ(1, QOR_point_set_brightness(first, 70));
    EXPECT_EQ(70, QOR_point_get_brightness(first));
    ASSERT_EQ(1, QOR_point_set_brightness(first, 100));
    // With the point back at 100, the whole world must read as it did before, so setting one point
    // changed no other.
    EXPECT_EQ(before, readAll(loaded));
    QOR_engine_close();
}

// A point's handle is not stored with it where its polygon's handle says it; polygons made one
// by one, interleaved, flipped, copied and edited point by point must still give every point the
// handle it was given, in the walk's order, and every handle must find its own point and nothing
// once it is gone. A save and load must bring back each polygon's points and their values.
TEST(WorldPoints, HandlesFollowTheirPointsThroughInterleavedAddsFlipsCopiesEditsAndALoad) {
    QOR_engine_close();
    const int32_t g = QOR_group_create("handles");
    // What the model expects of one point. Each polygon's list is kept in walk order.
    struct Pt {
        int32_t handle;
        double xyz[3];
        double brightness;
    };
    std::vector<int32_t> order; // polygons in the order they were made
    std::map<int32_t, std::vector<Pt>> model;
    // Handles of deleted points, kept to the end: none of them may name a point again, however
    // many points are made later.
    std::vector<int32_t> gone;
    std::mt19937 rng(11);
    int next = 0;
    auto record = [&](double brightness, double(&rec)[6]) {
        // The running number becomes x, so every added point has a position of its own, and a
        // handle that finds the wrong point shows up by its coordinates. Only duplicates share
        // positions with their source.
        ++next;
        rec[0] = next;
        rec[1] = next % 7;
        rec[2] = next % 3;
        rec[3] = rec[4] = 0;
        rec[5] = brightness;
    };
    auto pick = [&]() { return order[rng() % order.size()]; };
    auto check = [&](int step) {
        for (const int32_t p : order) {
            const std::vector<Pt>& want = model[p];
            ASSERT_EQ(static_cast<int32_t>(want.size()), QOR_polygon_get_num_of_points(p)) << step;
            size_t k = 0;
            for (int32_t q = QOR_polygon_get_first_point(p); q; q = QOR_point_get_next_point(q), ++k) {
                // Stops before the model is read past its end, should the engine's walk be longer;
                // the comparison after the loop catches one that is too short.
                ASSERT_LT(k, want.size()) << step;
                ASSERT_EQ(want[k].handle, q) << "step " << step << " polygon " << p << " point " << k;
                double xyz[3];
                ASSERT_EQ(1, QOR_point_get_xyz(q, xyz));
                ASSERT_EQ(std::vector<double>(want[k].xyz, want[k].xyz + 3),
                          std::vector<double>(xyz, xyz + 3))
                    << step;
                ASSERT_EQ(want[k].brightness, QOR_point_get_brightness(q)) << step;
            }
            ASSERT_EQ(want.size(), k) << step;
        }
        for (const int32_t q : gone)
            ASSERT_EQ(0, QOR_point_is_point(q, nullptr)) << step;
    };
    for (int step = 0; step < 3000; ++step) {
        // Of the twelve draws, two make a polygon, four add a point at the end, and one each goes
        // to adding at the head, deleting a point, flipping, copying, deleting a polygon and
        // setting a brightness. Adding outweighs deleting, so the polygons grow. With no polygon
        // to pick from, one is made.
        const unsigned op = order.empty() ? 0 : rng() % 12;
        double rec[6];
        if (op <= 1) {
            const int32_t p = QOR_polygon_create();
            QOR_polygon_set_group(p, g);
            order.push_back(p);
            // The bare subscript enters an empty list, as a polygon starts without points.
            model[p];
        } else if (op <= 5) {
            // Points added at the end of any polygon, so most polygons' points are interleaved.
            const int32_t p = pick();
            record(rng() % 4 == 0 ? 50.0 : 0.0, rec);
            const int32_t q = QOR_polygon_add_point(p, rec);
            ASSERT_NE(0, q);
            model[p].push_back({q, {rec[0], rec[1], rec[2]}, rec[5]});
        } else if (op == 6) {
            const int32_t p = pick();
            record(0, rec);
            const int32_t q = QOR_polygon_add_point_to_head(p, rec);
            ASSERT_NE(0, q);
            model[p].insert(model[p].begin(), {q, {rec[0], rec[1], rec[2]}, 0});
        } else if (op == 7) {
            const int32_t p = pick();
            if (model[p].empty())
                continue;
            const size_t k = rng() % model[p].size();
            ASSERT_EQ(1, QOR_polygon_delete_point(p, model[p][k].handle));
            // Noted before the erase, which would take the handle out of the model.
            gone.push_back(model[p][k].handle);
            model[p].erase(model[p].begin() + static_cast<std::ptrdiff_t>(k));
        } else if (op == 8) {
            const int32_t p = pick();
            QOR_polygon_flip_visible_side(p);
            // The flip reverses the whole list, first point included: a, b, c becomes c, b, a, and
            // each handle travels with its point.
            std::reverse(model[p].begin(), model[p].end());
        } else if (op == 9) {
            const int32_t p = pick();
            const int32_t copy = QOR_polygon_duplicate(p);
            ASSERT_NE(0, copy);
            // A copy's points have the source's positions and brightness but handles of their own,
            // so the source's list is taken over and each handle is replaced from a walk of the
            // copy in step with it.
            std::vector<Pt> points = model[p];
            int32_t q = QOR_polygon_get_first_point(copy);
            for (Pt& pt : points) {
                ASSERT_NE(0, q);
                pt.handle = q;
                q = QOR_point_get_next_point(q);
            }
            order.push_back(copy);
            model[copy] = points;
        } else if (op == 10) {
            // Keeps at least three polygons alive, so the other operations go on having several to
            // choose from.
            if (order.size() < 4)
                continue;
            const size_t i = rng() % order.size();
            const int32_t p = order[i];
            for (const Pt& pt : model[p])
                gone.push_back(pt.handle);
            ASSERT_EQ(1, QOR_polygon_delete(p));
            model.erase(p);
            order.erase(order.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            const int32_t p = pick();
            if (model[p].empty())
                continue;
            // A reference into the model, so the new brightness is recorded there and passed to
            // the engine from the same place.
            Pt& pt = model[p][rng() % model[p].size()];
            pt.brightness = 1 + rng() % 100;
            ASSERT_EQ(1, QOR_point_set_brightness(pt.handle, pt.brightness));
        }
        // A check walks every polygon and every deleted handle, so it is not done at each step.
        // Flips and copies are always followed by one, because they reorder or create many points
        // at once.
        if (step % 50 == 0 || op == 8 || op == 9)
            check(step);
    }
    check(-1);

    // Polygons of every size, empty ones among them, come back in order with their points' values.
    auto readAll = [](int32_t group) {
        // One list per polygon, so that the borders between polygons are compared as well as the
        // values, and a polygon without points still counts as an empty list.
        std::vector<std::vector<double>> out;
        for (int32_t p = QOR_group_get_first_polygon(group); p; p = QOR_group_get_next_polygon(group, p)) {
            std::vector<double>& v = out.emplace_back();
            for (int32_t q = QOR_polygon_get_first_point(p); q; q = QOR_point_get_next_point(q)) {
                double xyz[3];
                QOR_point_get_xyz(q, xyz);
                v.insert(v.end(), xyz, xyz + 3);
                v.push_back(QOR_point_get_brightness(q));
            }
        }
        return out;
    };
    const std::vector<std::vector<double>> before = readAll(g);
    QTemporaryDir dir;
    const std::string file = dir.filePath("handles.wld").toStdString();
    ASSERT_EQ(1, QOR_engine_save(file.c_str(), 0, 4611));
    ASSERT_EQ(1, QOR_engine_load_world(file.c_str(), "", "", 4));
    const int32_t loaded = QOR_group_get_using_name("handles");
    EXPECT_EQ(before, readAll(loaded));
    // And a loaded polygon's points, flipped and added to, still find themselves.
    const int32_t p = QOR_group_get_first_polygon(loaded);
    std::vector<int32_t> points;
    for (int32_t q = QOR_polygon_get_first_point(p); q; q = QOR_point_get_next_point(q))
        points.push_back(q);
    QOR_polygon_flip_visible_side(p);
    const double rec[6] = {1, 2, 3, 0, 0, 0};
    // Follows the engine's result in three moves. With points a, b, c the flip gives c, b, a, and
    // the added point n goes to the end. Here n is put in front: n, a, b, c. Reversing all but the
    // first gives n, c, b, a, and rotating by one gives c, b, a, n.
    points.insert(points.begin(), QOR_polygon_add_point(p, rec));
    std::reverse(points.begin() + 1, points.end());
    std::rotate(points.begin(), points.begin() + 1, points.end());
    std::vector<int32_t> walked;
    for (int32_t q = QOR_polygon_get_first_point(p); q; q = QOR_point_get_next_point(q)) {
        walked.push_back(q);
        EXPECT_EQ(1, QOR_point_is_point(q, nullptr));
    }
    EXPECT_EQ(points, walked);
    QOR_engine_close();
}

// Surfaces are kept once per distinct value and found again by value: polygons given thousands of
// colours and brightnesses, in one order and then in another (so the table grows several times
// between), must each read back their own, and so after a save and load.
TEST(WorldMaterials, ThousandsOfSurfacesAreFoundAgainByValue) {
    QOR_engine_close();
    const int32_t g = QOR_group_create("surfaces");
    // More than twice as many polygons as surfaces, so in the first pass each surface is given to
    // two or three polygons and must be found again instead of being made anew.
    constexpr int kPolygons = 24000, kSurfaces = 9000;
    std::vector<int32_t> polygons;
    for (int i = 0; i < kPolygons; ++i) {
        const int32_t p = QOR_polygon_create();
        QOR_polygon_set_group(p, g);
        polygons.push_back(p);
    }
    std::mt19937 rng(5);
    std::vector<int> surface(kPolygons);
    // Turns a surface number into a colour and a brightness: 300 gives 44, 1, 7 and brightness 0,
    // while 2348 has the same colour but brightness 3. The pairs repeat only after 10240 numbers,
    // so the 9000 of the first pass are all distinct.
    auto give = [&](size_t i) {
        const int s = surface[i];
        ASSERT_EQ(1, QOR_polygon_set_color_fill(polygons[i], s % 256, (s / 256) % 8, 7));
        ASSERT_EQ(1, QOR_polygon_set_brightness(polygons[i], s % 5));
    };
    auto check = [&](const char* when) {
        for (size_t i = 0; i < polygons.size(); ++i) {
            const int s = surface[i];
            // Preset to values no colour here has, so a call that writes nothing fails the
            // comparison.
            int32_t r = -1, gr = -1, b = -1;
            QOR_polygon_get_color(polygons[i], &r, &gr, &b);
            ASSERT_EQ(std::vector<int32_t>({s % 256, (s / 256) % 8, 7}), std::vector<int32_t>({r, gr, b}))
                << when << " " << i;
            ASSERT_EQ(s % 5, QOR_polygon_get_brightness(polygons[i])) << when << " " << i;
        }
    };
    for (size_t i = 0; i < polygons.size(); ++i) {
        surface[i] = static_cast<int>(i % kSurfaces);
        give(i);
    }
    check("first");
    std::vector<size_t> order(polygons.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), rng);
    for (const size_t i : order) {
        // Drawn from twice the range, so some polygons get surfaces already in use and others get
        // ones not seen in the first pass, while old surfaces lose polygons in random order.
        surface[i] = static_cast<int>(rng() % (2 * kSurfaces));
        give(i);
    }
    check("again");
    QTemporaryDir dir;
    const std::string all = dir.filePath("all.wld").toStdString();
    ASSERT_EQ(1, QOR_engine_save(all.c_str(), 0, 4611));
    ASSERT_EQ(1, QOR_engine_load_world(all.c_str(), "", "", 4));
    const int32_t loaded = QOR_group_get_using_name("surfaces");
    size_t i = 0;
    // Puts the loaded handles in the places of the old ones, so the same check can run against the
    // same surface numbers. That relies on the load giving the polygons back in the order they
    // were made.
    for (int32_t p = QOR_group_get_first_polygon(loaded); p; p = QOR_group_get_next_polygon(loaded, p), ++i)
        polygons[i] = p;
    ASSERT_EQ(polygons.size(), i);
    check("loaded");
    QOR_engine_close();
}
