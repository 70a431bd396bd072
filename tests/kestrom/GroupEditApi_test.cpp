// The group functions that plug-ins call, the reductions, the text getters and the stored values
// saved with a world.
#include "PolygonFixtures.h"
#include "kestrom/kestrom.h"

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace fixtures;

namespace {

// Fixture for the tests below. The engine is reached through free functions that take no engine
// object, so what one test creates is shared by the whole process. Closing it on both sides of a
// test keeps a group name or handle from a neighbouring test out of the lookups and whole-world
// counts made here.
class GroupApi : public ::testing::Test {
protected:
    void SetUp() override { QOR_engine_close(); }
    void TearDown() override { QOR_engine_close(); }
};

// The size check is an ASSERT, which leaves this helper but not the calling test; it is there so
// that the loop cannot read past the end of b. eps is an absolute tolerance, applied to single
// coordinates rather than to distances between points.
void ExpectNear(const std::vector<double>& a, const std::vector<double>& b, double eps, const char* name) {
    ASSERT_EQ(a.size(), b.size()) << name;
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR(a[i], b[i], eps) << name << " at " << i;
}

// A cube whose faces are n by n grids of quads, all faces facing out, in its own group.
int32_t GridCube(int n) {
    // The result has 6 * n * n quads, each with four points of its own, on the cube from 0 to 1.
    // GridCube(4) gives 96 quads, which is 192 triangles, and the limits in the reduction tests
    // are worked out from such counts.
    const int32_t g = QOR_group_create("grid cube");
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    double corner[4][3];
                    // Taking u and v cyclically after axis keeps axis, u, v right-handed for x, y
                    // and z alike, so one corner order serves three directions. For axis 2 they
                    // are x and y, and the order below runs (0,0), (0,1), (1,1), (1,0), which is
                    // clockwise seen from above.
                    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
                    const int order[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
                    for (int k = 0; k < 4; ++k) {
                        // Clockwise from outside: on the low side the u, v order turns round.
                        const int a = side ? order[k][0] : order[k][1], b = side ? order[k][1] : order[k][0];
                        corner[k][axis] = side;
                        // Neighbouring quads work out a shared corner from the same whole number:
                        // i = 0 with a = 1 and i = 1 with a = 0 both give 1 / n. Shared corners
                        // are therefore equal bit for bit, and the last one, n / n, is exactly the
                        // 1 that the adjoining face uses.
                        corner[k][u] = static_cast<double>(i + a) / n;
                        corner[k][v] = static_cast<double>(j + b) / n;
                    }
                    const int32_t p = QOR_polygon_create();
                    QOR_polygon_set_group(p, g);
                    for (const auto& c : corner) {
                        const double rec[6] = {c[0], c[1], c[2], 0, 0, 0};
                        QOR_polygon_add_point(p, rec);
                    }
                }
    return g;
}

} // namespace

// Checks the helper itself, since the reduction test takes it for granted that the cube it starts
// from faces out. A point behind a polygon's front gives a negative plane value: for the top face,
// normal (0, 0, 1) and distance -1, the centre gives 0.5 - 1 = -0.5.
TEST_F(GroupApi, GridCubeFacesOut) {
    const int32_t g = GridCube(2);
    const double centre[3] = {0.5, 0.5, 0.5};
    for (int32_t p = QOR_group_get_first_polygon(g); p; p = QOR_group_get_next_polygon(g, p)) {
        double plane[4];
        ASSERT_EQ(1, QOR_polygon_get_plane(p, plane));
        EXPECT_LT(plane[0] * centre[0] + plane[1] * centre[1] + plane[2] * centre[2] + plane[3], 0);
    }
}

// The turns are applied to the parent while points and axes are read from its sub-groups, so a
// function that moved only the group it was given would fail. Each forward step is followed by its
// inverse, which brings the group back for the next case to within rounding.
TEST_F(GroupApi, TurnsTransformsAndConversionsUndoneByTheirInverses) {
    const int32_t parent = QOR_group_create("parent");
    const int32_t box = Box("box", {1, 2, 3}, {2, 4, 7});
    QOR_group_set_father_group(box, parent);
    const int32_t other = Box("other", {-3, 0, 0}, {-2, 1, 1});
    QOR_group_set_father_group(other, parent);
    // A true turn stored row by row: the rows have length 1 (0.36² + 0.48² + 0.8² = 1), stand at
    // right angles, and the first crossed with the second gives the third. That is why the
    // transpose below is its inverse, and why the engine accepts both.
    const double m[9] = {0.36, 0.48, -0.8, -0.8, 0.6, 0, 0.48, 0.64, 0.6};
    const double mt[9] = {m[0], m[3], m[6], m[1], m[4], m[7], m[2], m[5], m[8]};
    // p' = R p + t, and its inverse R^T p - R^T t.
    const double t[3] = {5, -1, 2};
    const double m4[16] = {m[0], m[1], m[2], t[0], m[3], m[4], m[5], t[1],
                           m[6], m[7], m[8], t[2], 0,    0,    0,    1};
    // The last column starts as zeros because it depends on the turned translation, which the loop
    // fills in. For the first row that is -(0.36 * 5 + -0.8 * -1 + 0.48 * 2) = -3.56.
    double inv[16] = {mt[0], mt[1], mt[2], 0, mt[3], mt[4], mt[5], 0, mt[6], mt[7], mt[8], 0, 0, 0, 0, 1};
    for (int r = 0; r < 3; ++r)
        inv[4 * r + 3] = -(mt[3 * r] * t[0] + mt[3 * r + 1] * t[1] + mt[3 * r + 2] * t[2]);
    // The line is slanted and misses the origin, so a turn that ignored the line's position, or
    // took it for one of the main axes, would not pass as a turn about it.
    const double p1[3] = {1, 1, 1}, p2[3] = {2, 3, 0.5};
    struct Case {
        const char* name;
        std::function<int32_t(int32_t)> forward, inverse;
    };
    // The lambdas hold references to the matrices and points above, which is sound because the
    // table is used only inside this test.
    const Case cases[] = {
        {"matrix", [&](int32_t g) { return QOR_group_rotate_using_matrix(g, m); },
         [&](int32_t g) { return QOR_group_rotate_using_matrix(g, mt); }},
        {"4x4", [&](int32_t g) { return QOR_group_transform_using_matrix4x4(g, m4); },
         [&](int32_t g) { return QOR_group_transform_using_matrix4x4(g, inv); }},
        {"line", [&](int32_t g) { return QOR_group_rotate_around_line(g, p1, p2, 73); },
         [&](int32_t g) { return QOR_group_rotate_around_line(g, p1, p2, -73); }},
    };
    for (const Case& c : cases) {
        const std::vector<double> before = GroupPoints(parent);
        double axes[9];
        QOR_group_calculate_axis_system(box, axes, axes + 3, axes + 6);
        ASSERT_EQ(1, c.forward(parent)) << c.name;
        // Without this check a pair of functions that did nothing would pass, since the points
        // would trivially be back where they began.
        EXPECT_NE(before, GroupPoints(parent)) << c.name;
        ASSERT_EQ(1, c.inverse(parent)) << c.name;
        ExpectNear(before, GroupPoints(parent), 1e-9, c.name);
        double after[9];
        QOR_group_calculate_axis_system(box, after, after + 3, after + 6);
        // The axes belong to the box, a sub-group of what was turned. They have to follow the
        // parent there and back just as the points do.
        ExpectNear({axes, axes + 9}, {after, after + 9}, 1e-9, c.name);
    }
    // The 4x4 matrix moves a point as R p + t.
    const int32_t q = QOR_polygon_get_first_point(QOR_group_get_first_polygon(box));
    double was[3], now[3];
    QOR_point_get_xyz(q, was);
    // Not undone afterwards. The conversions that follow thus work on a box whose axes and
    // location differ from the world's, where mixing up the two spaces would show.
    QOR_group_transform_using_matrix4x4(parent, m4);
    QOR_point_get_xyz(q, now);
    for (int r = 0; r < 3; ++r)
        EXPECT_NEAR(m[3 * r] * was[0] + m[3 * r + 1] * was[1] + m[3 * r + 2] * was[2] + t[r], now[r], 1e-12);
    // Conversions: to world and back, and agreeing with the fast form plus the location.
    const double local[3] = {0.25, -1.5, 2};
    double world[3], back[3], fast[3], loc[3];
    ASSERT_EQ(1, QOR_group_convert_point_to_world_space(box, local, world));
    ASSERT_EQ(1, QOR_group_convert_point_to_group_space(box, world, back));
    // The fast form applies the turn alone and leaves out the group's location, so a caller
    // needing a world position has to add it, as the check below does.
    QOR_group_convert_point_to_world_space_fast(box, local, fast);
    QOR_group_get_location(box, loc, loc + 1, loc + 2);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(local[k], back[k], 1e-9);
        EXPECT_NEAR(fast[k] + loc[k], world[k], 1e-12);
    }
    // Refused: not a turn, a bad last row, one point for a line.
    const double scale[9] = {2, 0, 0, 0, 2, 0, 0, 0, 2};
    // Its rows are of unit length and at right angles, so only the sign of its determinant, -1,
    // tells it from a turn. The scale above fails on length instead.
    const double mirror[9] = {-1, 0, 0, 0, 1, 0, 0, 0, 1};
    double skew[16];
    std::copy(m4, m4 + 16, skew);
    skew[12] = 1;
    // One snapshot serves the four refused calls. It is compared with ==, so a refusal may not
    // shift a point even by a rounding error, as doing the work and then undoing it could.
    const std::vector<double> before = GroupPoints(parent);
    EXPECT_EQ(0, QOR_group_rotate_using_matrix(parent, scale));
    EXPECT_EQ(0, QOR_group_rotate_using_matrix(parent, mirror));
    EXPECT_EQ(0, QOR_group_transform_using_matrix4x4(parent, skew));
    EXPECT_EQ(0, QOR_group_rotate_around_line(parent, p1, p1, 10));
    EXPECT_EQ(before, GroupPoints(parent));
}

// The steps build on each other: each match starts from the way the previous one left the box, and
// the turn about the z axis relies on the direction set just before it.
TEST_F(GroupApi, MatchFunctionsReachTheirTarget) {
    const int32_t box = Box("box", {0, 0, 0}, {1, 1, 1});
    const int32_t top = QOR_group_get_top_polygon(box);
    // The wall belongs to no group of this test's making. Its corners run in the same order as
    // GridCube's high x side, so its front looks along +x and the plane is x = 5.
    const int32_t wall = QOR_polygon_create();
    for (const auto& v : {std::array<double, 3>{5, 0, 0}, {5, 0, 1}, {5, 1, 1}, {5, 1, 0}})
        QOR_polygon_add_point(wall, std::array<double, 6>{v[0], v[1], v[2], 0, 0, 0}.data());
    double want[4], got[4];
    QOR_polygon_get_plane(wall, want);
    // Reads the plane afresh on each call, since the box has turned in between, and drops the
    // fourth value: turning to match concerns the direction only, not the distance from the
    // origin.
    auto front = [&](int32_t p) {
        QOR_polygon_get_plane(p, got);
        return std::vector<double>{got[0], got[1], got[2]};
    };
    ASSERT_EQ(1, QOR_group_rotate_to_match_polygon(box, top, wall, 0));
    ExpectNear({want[0], want[1], want[2]}, front(top), 1e-12, "match");
    // The last argument chooses between the two ways to match: 0 makes the fronts look the same
    // way, 1 makes them look in opposite directions, as when two faces are to be laid against each
    // other.
    ASSERT_EQ(1, QOR_group_rotate_to_match_polygon(box, top, wall, 1));
    ExpectNear({-want[0], -want[1], -want[2]}, front(top), 1e-12, "inverse");
    // Length 5 on purpose: the direction need not be a unit vector, and the front comes out as (0,
    // 3/5, 4/5).
    const double dir[3] = {0, 3, 4};
    ASSERT_EQ(1, QOR_group_rotate_to_match_direction(box, top, dir));
    ExpectNear({0, 0.6, 0.8}, front(top), 1e-12, "direction");
    // About the z axis the top can only be brought round to the wall's side.
    const double z0[3] = {0, 0, 0}, z1[3] = {0, 0, 1};
    // The top's front is (0, 0.6, 0.8) at this point. A turn about z keeps the 0.8 and the
    // sideways length 0.6, so the closest it can come to the wall's (1, 0, 0) is (0.6, 0, 0.8),
    // which the three checks describe.
    ASSERT_EQ(1, QOR_group_rotate_around_line_to_match_polygon(box, top, wall, 0, z0, z1));
    const std::vector<double> f = front(top);
    EXPECT_NEAR(0, f[1], 1e-12);
    EXPECT_GT(f[0], 0);
    EXPECT_NEAR(0.8, f[2], 1e-12); // its height along the line is kept
    const int32_t mine = QOR_polygon_get_first_point(top), target = QOR_polygon_get_first_point(wall);
    // Moves the whole box so that its own point lands on the target. The order of the two points
    // matters: the first has to belong to the group, which is why the swapped call further down is
    // refused.
    ASSERT_EQ(1, QOR_group_move_to_match_point(box, mine, target));
    double a[3], b[3];
    QOR_point_get_xyz(mine, a);
    QOR_point_get_xyz(target, b);
    ExpectNear({a, a + 3}, {b, b + 3}, 1e-12, "move");
    EXPECT_EQ(0, QOR_group_move_to_match_point(box, target, mine)); // the wall is not in the box
    EXPECT_EQ(0, QOR_group_rotate_to_match_polygon(box, wall, top, 0));
}

// Axes read from a turned group are given back as they were, bit for bit, without a point moving;
// the box and the location are measured along them again. Anything but a right-handed frame of
// unit axes at right angles is refused and changes nothing.
TEST_F(GroupApi, AxesPutBackExactlyWithoutMovingAPoint) {
    const int32_t box = Box("box", {1, 2, 3}, {2, 4, 7});
    // Two turns by odd angles about different axes give components that are not round numbers, so
    // a comparison bit for bit says more than it would for axes along x, y and z.
    QOR_group_rotate(box, 31.7, 0, 2);
    QOR_group_rotate(box, -12.3, 0, 0);
    double kept[9], location[3];
    QOR_group_calculate_axis_system(box, kept, kept + 3, kept + 6);
    QOR_group_get_location(box, location, location + 1, location + 2);
    // Turning away and back leaves the group where it was except for rounding, so the axes it now
    // holds may differ from the kept ones in their last bits. Putting the kept ones back has to
    // remove that difference.
    QOR_group_rotate(box, 90, 0, 1);
    QOR_group_rotate(box, -90, 0, 1);
    const std::vector<double> points = GroupPoints(box);
    ASSERT_EQ(1, QOR_group_set_axis_system(box, kept, kept + 3, kept + 6));
    double now[9], at[3];
    QOR_group_calculate_axis_system(box, now, now + 3, now + 6);
    EXPECT_TRUE(std::equal(kept, kept + 9, now));
    EXPECT_EQ(points, GroupPoints(box));
    QOR_group_get_location(box, at, at + 1, at + 2);
    // Compared with a tolerance, unlike the axes and the points, because the location is measured
    // again along the axes instead of being stored back.
    ExpectNear({location, location + 3}, {at, at + 3}, 1e-12, "location");

    const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1}, minusZ[3] = {0, 0, -1};
    // Each of these breaks one rule. bentY still has length 1 (0.36 + 0.64) but its product with x
    // is 0.6, so only the right-angle check can catch it. The nan matters because every ordering
    // comparison with it is false, so a test of the form "error > limit" would let it through.
    const double longX[3] = {2, 0, 0}, bentY[3] = {0.6, 0.8, 0}, nan[3] = {std::nan(""), 0, 0};
    struct Refused {
        const char* name;
        const double *a, *b, *c;
    };
    for (const Refused& r :
         {Refused{"left-handed", x, y, minusZ}, Refused{"not unit", longX, y, z},
          Refused{"not at right angles", x, bentY, z}, Refused{"not a number", nan, y, z}}) {
        EXPECT_EQ(0, QOR_group_set_axis_system(box, r.a, r.b, r.c)) << r.name;
        // Read again after each refusal, so a call that stored the first axis before finding fault
        // with a later one would be caught.
        QOR_group_calculate_axis_system(box, now, now + 3, now + 6);
        EXPECT_TRUE(std::equal(kept, kept + 9, now)) << r.name;
    }
    EXPECT_EQ(0, QOR_group_set_axis_system(0, x, y, z));
    EXPECT_EQ(0, QOR_group_set_axis_system(box, x, nullptr, z));
}

// Pins down which way the sides are named: top and bottom lie along z, front is the +x side and
// back the -x side.
TEST_F(GroupApi, BottomTopFrontBackAndIntersectionsOfTouchingBoxes) {
    const int32_t a = Box("a", {0, 0, 0}, {1, 1, 1});
    const int32_t b = Box("b", {1, 0, 0}, {2, 1, 1});                 // touches a along x = 1
    const int32_t c = Box("c", {0.5, 0.25, 0.25}, {1.5, 0.75, 0.75}); // pierces both
    const int32_t far = Box("far", {5, 5, 5}, {6, 6, 6});
    double plane[4];
    const struct {
        const char* name;
        int32_t polygon;
        double normal[3];
    } cases[] = {
        {"bottom", QOR_group_get_bottom_polygon(a), {0, 0, -1}},
        {"top", QOR_group_get_top_polygon(a), {0, 0, 1}},
        {"front", QOR_group_get_front_polygon(a), {1, 0, 0}},
        {"back", QOR_group_get_back_polygon(a), {-1, 0, 0}},
    };
    for (const auto& k : cases) {
        ASSERT_EQ(1, QOR_polygon_get_plane(k.polygon, plane)) << k.name;
        ExpectNear({k.normal, k.normal + 3}, {plane, plane + 3}, 1e-12, k.name);
    }
    EXPECT_EQ(0, QOR_group_count_intersections(a, far));
    EXPECT_GT(QOR_group_count_intersections(a, b), 0); // faces meeting at their edges
    // c's four faces along x each pass through a's +x face; its -x face lies inside a.
    EXPECT_EQ(QOR_group_count_intersections(a, c), QOR_group_count_intersections(c, a));
    EXPECT_EQ(4, QOR_group_count_intersections(a, c));
    const int32_t empty = QOR_group_create("empty");
    EXPECT_EQ(0, QOR_group_get_top_polygon(empty));
    // Handle 0 is refused here, although QOR_group_get_number_of_polygons takes 0 to mean the
    // whole world in the reduction test below.
    EXPECT_EQ(0, QOR_group_get_top_polygon(0));
    EXPECT_EQ(1, QOR_group_set_orientation(a, QOR_group_get_top_polygon(a), 7));
    EXPECT_EQ(7, QOR_polygon_get_orientation(QOR_group_get_top_polygon(a)));
    // The polygon has to belong to the group that is named; b's top is a good handle but not one
    // of a's polygons.
    EXPECT_EQ(0, QOR_group_set_orientation(a, QOR_group_get_top_polygon(b), 7));
}

// Builds top > mid > leaf and removes the middle. Its own six polygons pass to top, and leaf moves
// up one level with its polygons still its own.
TEST_F(GroupApi, UngroupHandsEverythingToTheFather) {
    const int32_t top = QOR_group_create("top");
    const int32_t mid = Box("mid", {0, 0, 0}, {1, 1, 1});
    const int32_t leaf = Box("leaf", {2, 0, 0}, {3, 1, 1});
    QOR_group_set_father_group(mid, top);
    QOR_group_set_father_group(leaf, mid);
    const std::vector<double> before = GroupPoints(top);
    ASSERT_EQ(1, QOR_group_ungroup(mid));
    EXPECT_EQ(0, QOR_group_is_group(mid, nullptr));
    EXPECT_EQ(top, QOR_group_get_father_group(leaf));
    // The count takes in sub-groups: six polygons handed over by mid and six still inside leaf.
    EXPECT_EQ(12, QOR_group_get_number_of_polygons(top));
    EXPECT_EQ(6, QOR_group_get_number_of_polygons(leaf));
    // Handing polygons over may change the order in which they are listed, so both lists are
    // sorted before comparing. The values still have to be equal exactly, since ungrouping moves
    // no point.
    std::vector<double> after = GroupPoints(top), sortedBefore = before;
    std::sort(after.begin(), after.end());
    std::sort(sortedBefore.begin(), sortedBefore.end());
    EXPECT_EQ(sortedBefore, after);
    // A top group with polygons of its own has nowhere to put them.
    const int32_t lone = Box("lone", {0, 0, 0}, {1, 1, 1});
    EXPECT_EQ(0, QOR_group_ungroup(lone));
    EXPECT_EQ(6, QOR_group_get_number_of_polygons(lone));
    const int32_t holder = QOR_group_create("holder");
    // Takes leaf out of top and puts it under holder, which then has a sub-group but no polygons
    // of its own, the one kind of top group that can be dissolved.
    QOR_group_set_father_group(leaf, holder);
    EXPECT_EQ(1, QOR_group_ungroup(holder)); // only sub-groups: they become top groups
    EXPECT_EQ(0, QOR_group_get_father_group(leaf));
    EXPECT_EQ(6, QOR_group_get_number_of_polygons(leaf));
}

TEST_F(GroupApi, WrapsLayTheBitmapAcrossTheGroup) {
    const int32_t g = QOR_group_create("floor");
    const int32_t a = Flat(g, kSquare), b = Flat(g, {{1, 0}, {1, 1}, {2, 1}, {2, 0}});
    // Two repeats over a width of 2 make one repeat per unit, so u equals x, and v counts down
    // from the top edge. The corner (2, 0) gets u = 2, v = 1. Both polygons share one layout, so
    // the picture runs on across their common edge at x = 1.
    ASSERT_EQ(1, QOR_group_wrap_a_bitmap(g, 0, 2, 1));
    // Across the group's box x 0..2 twice, top at y = 1.
    for (int32_t p : {a, b}) {
        const auto pts = Points(p);
        const auto c = Coords(p);
        for (size_t i = 0; i < c.size(); ++i) {
            EXPECT_NEAR(pts[i][0], c[i][0], 1e-6);
            EXPECT_NEAR(1 - pts[i][1], c[i][1], 1e-6);
        }
    }
    // The fixed form measures from the corners given instead of the group's box. With (0, 0) and
    // (4, 2) the point (2, 1) gets 2 / 4 = 0.5 and 1 / 2 = 0.5. Here v grows with y because the
    // first corner has the lower y.
    const double tl[2] = {0, 0}, br[2] = {4, 2};
    ASSERT_EQ(1, QOR_group_wrap_a_bitmap_fixed(g, 0, 1, 1, tl, br));
    const auto c = Coords(b);
    const auto pts = Points(b);
    for (size_t i = 0; i < c.size(); ++i) {
        EXPECT_NEAR(pts[i][0] / 4, c[i][0], 1e-6);
        EXPECT_NEAR(pts[i][1] / 2, c[i][1], 1e-6);
    }
    EXPECT_EQ(0, QOR_group_wrap_a_bitmap(g, a, 1, 1)); // a polygon is not a bitmap
    // Two equal corners span no width or height to divide by, so the call is refused.
    EXPECT_EQ(0, QOR_group_wrap_a_bitmap_fixed(g, 0, 1, 1, tl, tl));
}

TEST_F(GroupApi, ReducedCopyHasNoMoreTrianglesThanAskedAndTheSameBox) {
    const int32_t cube = GridCube(4); // 96 quads, 192 triangles
    double box[6];
    QOR_group_get_bounding_box(cube, box);
    struct Case {
        double level;
        int32_t most;
    };
    // The level is the share of triangles to take away, and the result is rounded down: 192 * 0.5
    // = 96, 192 * 0.25 = 48, and 192 * 0.1 = 19.2 gives 19.
    for (const Case& k : {Case{0.5, 96}, Case{0.75, 48}, Case{0.9, 19}}) {
        const int32_t copy = QOR_group_create_reduced_copy(cube, k.level);
        ASSERT_NE(0, copy) << k.level;
        EXPECT_NE(cube, copy);
        const int32_t n = QOR_group_get_number_of_polygons(copy);
        EXPECT_LE(n, k.most) << k.level;
        EXPECT_GE(n, 12) << k.level; // a cube cannot have fewer
        double got[6];
        QOR_group_get_bounding_box(copy, got);
        ExpectNear({box, box + 6}, {got, got + 6}, 1e-9, "box");
        // Still closed and facing out: every triangle's front looks away from the centre.
        for (int32_t p = QOR_group_get_first_polygon(copy); p; p = QOR_group_get_next_polygon(copy, p)) {
            double plane[4];
            ASSERT_EQ(1, QOR_polygon_get_plane(p, plane));
            EXPECT_LT(plane[0] * 0.5 + plane[1] * 0.5 + plane[2] * 0.5 + plane[3], 0);
            EXPECT_EQ(3, QOR_polygon_get_num_of_points(p));
        }
        QOR_group_delete_members(copy);
    }
    EXPECT_EQ(96, QOR_group_get_number_of_polygons(cube)); // the original stays
    // Level 1 would leave nothing and a negative one would ask for more than there is, so both
    // give 0 rather than a copy.
    EXPECT_EQ(0, QOR_group_create_reduced_copy(cube, 1));
    EXPECT_EQ(0, QOR_group_create_reduced_copy(cube, -0.1));
    EXPECT_EQ(0, QOR_group_create_reduced_copy(0, 0.5));
}

TEST_F(GroupApi, ReductionInPlaceAndOfTheWholeWorld) {
    const int32_t cube = GridCube(4);
    const int32_t flat = QOR_group_create("floor");
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            Flat(flat,
                 {{double(i), double(j)}, {double(i), j + 1.0}, {i + 1.0, j + 1.0}, {i + 1.0, double(j)}},
                 -5);
    double floorBox[6];
    QOR_group_get_bounding_box(flat, floorBox);
    // Here the number is the share to keep, the reverse of the level given to
    // QOR_group_create_reduced_copy: 0.25 of 192 triangles leaves at most 48. The return value is
    // the count of polygons that remain.
    const int32_t n = QOR_group_reduce_polygons_count(cube, 0.25);
    EXPECT_LE(n, 48);
    EXPECT_EQ(n, QOR_group_get_number_of_polygons(cube));
    EXPECT_EQ(16, QOR_group_get_number_of_polygons(flat)); // another group is left alone
    EXPECT_EQ(0, QOR_group_reduce_polygons_count(cube, 0));
    EXPECT_EQ(0, QOR_group_reduce_polygons_count(cube, 1.5));
    const int32_t world = QOR_engine_reduce_polygons_count(0.5);
    // Handle 0 stands for the whole world here, so the count covers the cube and the floor
    // together.
    EXPECT_EQ(world, QOR_group_get_number_of_polygons(0));
    // Counted in polygons, and the 16 quads make 32 triangles, so 16 is also half the floor once
    // it has been split into triangles.
    EXPECT_LE(QOR_group_get_number_of_polygons(flat), 16);
    double got[6];
    QOR_group_get_bounding_box(flat, got);
    ExpectNear({floorBox, floorBox + 6}, {got, got + 6}, 1e-9, "floor box");
    // The flat square's area is kept.
    double area = 0;
    for (int32_t p = QOR_group_get_first_polygon(flat); p; p = QOR_group_get_next_polygon(flat, p))
        area += Area(p);
    EXPECT_NEAR(16, area, 1e-9);
    EXPECT_EQ(0, QOR_engine_reduce_polygons_count(0));
}

TEST_F(GroupApi, TextGettersWithShortBuffersAndBadHandles) {
    const int32_t g = QOR_group_create("lighthouse");
    const int32_t chased = QOR_group_create("keeper");
    const int32_t p = Flat(g, kSquare);
    QOR_polygon_set_name(p, "lamp glass");
    QOR_group_set_name_to_chase(g, "keeper");
    QOR_group_set_chase_type(g, 135);
    QOR_group_set_track_name(g, "coastline");
    (void)chased;
    // The getters share one signature, so a single table puts each of them through the same buffer
    // rules. The handle is kept per row because the last one wants a polygon and the others a
    // group.
    struct Case {
        const char* name;
        std::function<int32_t(int32_t, char*, int32_t)> get;
        int32_t handle;
        std::string text;
    };
    const Case cases[] = {
        {"group name", QOR_group_get_name, g, "lighthouse"},
        {"chased name", QOR_group_get_chased_name, g, "keeper"},
        {"chase type name", QOR_group_get_chase_type_name, g, "CHASE_TRACK"},
        {"track name", QOR_group_get_track_name, g, "coastline"},
        {"polygon name", QOR_polygon_get_name, p, "lamp glass"},
    };
    for (const Case& c : cases) {
        char buffer[64];
        // The filling makes untouched bytes recognisable: an 'x' still in place afterwards shows
        // that the getter wrote nothing there.
        std::memset(buffer, 'x', sizeof buffer);
        ASSERT_EQ(1, c.get(c.handle, buffer, sizeof buffer)) << c.name;
        EXPECT_EQ(c.text, buffer) << c.name;
        // Cut at size - 1, NUL-terminated, nothing written past the size.
        std::memset(buffer, 'x', sizeof buffer);
        // Size 5 leaves room for four characters and the closing NUL, so "lighthouse" comes back
        // as "ligh" and buffer[5] is the first byte that is out of bounds.
        ASSERT_EQ(1, c.get(c.handle, buffer, 5)) << c.name;
        EXPECT_EQ(c.text.substr(0, 4), buffer) << c.name;
        EXPECT_EQ('x', buffer[5]) << c.name;
        std::memset(buffer, 'x', sizeof buffer);
        // With size 0 there is no room even for the NUL, so the buffer has to stay as it was. This
        // differs from a bad handle, where a usable buffer is set to the empty text.
        EXPECT_EQ(0, c.get(c.handle, buffer, 0)) << c.name;
        EXPECT_EQ('x', buffer[0]) << c.name;
        EXPECT_EQ(0, c.get(c.handle, nullptr, 10)) << c.name;
        // A stale or wrong handle: 0 and the empty text.
        std::memset(buffer, 'x', sizeof buffer);
        // Passes a live handle of the other kind, a polygon to the group getters and a group to
        // the polygon getter, so the kind has to be checked and not just whether the handle
        // exists.
        EXPECT_EQ(0, c.get(c.handle == p ? g : p, buffer, sizeof buffer)) << c.name;
        EXPECT_EQ('\0', buffer[0]) << c.name;
    }
    // Nothing to name: no group of that name, a code without a name, no bitmap fill.
    char buffer[16] = "zzz";
    // The setter takes a name that no group has, and only the getter reports the miss, by
    // returning 0 with the empty text.
    QOR_group_set_name_to_chase(g, "nobody");
    EXPECT_EQ(0, QOR_group_get_chased_name(g, buffer, sizeof buffer));
    EXPECT_STREQ("", buffer);
    QOR_group_set_chase_type(g, 77);
    EXPECT_EQ(0, QOR_group_get_chase_type_name(g, buffer, sizeof buffer));
    EXPECT_EQ(0, QOR_polygon_get_bitmap_name(p, buffer, sizeof buffer));
}

// The crate gets values that differ from the defaults while the plain box keeps them. After
// loading, the first shows that the values were written and read, the second that they were not
// spread to other groups.
TEST_F(GroupApi, StoredValuesSurviveSaveAndLoad) {
    QTemporaryDir dir;
    const int32_t parent = QOR_group_create("harbour");
    const int32_t box = Box("crate", {0, 0, 0}, {1, 1, 1});
    QOR_group_set_father_group(box, parent);
    const int32_t quiet = Box("plain", {3, 0, 0}, {4, 1, 1});
    QOR_group_set_father_group(quiet, parent);
    const int32_t p = QOR_group_get_top_polygon(box);
    int32_t data = 0x5EED;
    ASSERT_EQ(1, QOR_polygon_attach_my_own_data(p, &data));
    data = 1; // the engine kept the value, not the variable
    EXPECT_EQ(0x5EED, QOR_polygon_get_my_own_data(p));
    QOR_polygon_make_non_collisional(p);
    QOR_polygon_set_release_save_flag(p, 0);
    QOR_polygon_set_animation_frame(p, 3);
    QOR_polygon_set_bilinear_filtering(p, 1);
    QOR_polygon_rotate_bitmap(p);
    const int32_t bottom = QOR_group_get_bottom_polygon(box);
    // Switched off and on again, so that the loaded file also shows the flag can return to its
    // default and is not merely set once for good.
    QOR_polygon_make_non_collisional(bottom);
    QOR_polygon_make_collisional(bottom); // back to the default
    QOR_group_load_as_disabled(box, 1);
    QOR_group_set_control_number(box, -42);
    QOR_group_set_physics_rotation(box, 1, 0.5, -2, 90);
    const double speed[3] = {1, 2, 3};
    QOR_group_set_speed(box, speed);
    EXPECT_EQ(1, QOR_group_is_rotation_enabled(box));
    EXPECT_EQ(0, QOR_group_is_rotation_enabled(quiet));
    EXPECT_EQ(0, QOR_group_is_disable(box)); // the mark acts on load only

    const QString path = dir.filePath("harbour.wld");
    ASSERT_EQ(1, QOR_engine_save(path.toLocal8Bit().constData(), 0, 4611));
    ASSERT_EQ(1, QOR_engine_load_world(path.toLocal8Bit().constData(), "",
                                       dir.filePath("bitmaps").toLocal8Bit().constData(), 4));
    // Looked up by name because the load builds the groups anew; the handles taken before it are
    // not used again.
    const int32_t crate = QOR_group_get_using_name("crate");
    const int32_t plain = QOR_group_get_using_name("plain");
    ASSERT_NE(0, crate);
    EXPECT_EQ(1, QOR_group_is_disable(crate));
    EXPECT_EQ(0, QOR_group_is_disable(plain));
    EXPECT_EQ(1, QOR_group_get_load_as_disabled_status(crate));
    EXPECT_EQ(0, QOR_group_get_load_as_disabled_status(plain));
    EXPECT_EQ(-42, QOR_group_get_control_number(crate));
    double r[3], s[3];
    ASSERT_EQ(1, QOR_group_get_physics_rotation(crate, r));
    // Exact comparison is fair, since 0.5, -2 and 90 have exact binary forms and a save should not
    // round them.
    EXPECT_EQ(0.5, r[0]);
    EXPECT_EQ(-2, r[1]);
    EXPECT_EQ(90, r[2]);
    ASSERT_EQ(1, QOR_group_get_speed(crate, s));
    EXPECT_EQ(3, s[2]);
    const int32_t top = QOR_group_get_top_polygon(crate);
    EXPECT_EQ(0x5EED, QOR_polygon_get_my_own_data(top));
    EXPECT_EQ(0, QOR_polygon_is_collisional(top));
    EXPECT_EQ(0, QOR_polygon_get_release_save_flag(top));
    EXPECT_EQ(3, QOR_polygon_get_animation_frame(top));
    EXPECT_EQ(1, QOR_polygon_is_collisional(QOR_group_get_bottom_polygon(crate)));
    EXPECT_EQ(1, QOR_polygon_get_release_save_flag(QOR_group_get_top_polygon(plain)));
    // The bitmap's quarter turn is remembered: setting 0 turns it back.
    const auto turned = Coords(top);
    QOR_polygon_set_bitmap_rotation(top, 0);
    EXPECT_NE(turned, Coords(top));
    QOR_polygon_set_bitmap_rotation(top, 1);
    EXPECT_EQ(turned, Coords(top));
    // Saved again, once the group is enabled as it was, the same bytes.
    QOR_group_disable(crate, 0);
    QFile first(path);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    const QByteArray bytes = first.readAll();
    const QString again = dir.filePath("again.wld");
    ASSERT_EQ(1, QOR_engine_save(again.toLocal8Bit().constData(), 0, 4611));
    QFile second(again);
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    // Equal bytes show that one round trip loses nothing and adds nothing, including values that
    // have no check of their own above.
    EXPECT_EQ(bytes, second.readAll());
}

// Runs through three sorts of bad handle: 0, a group that has been deleted, and a live polygon
// passed as a group.
TEST_F(GroupApi, BadGroupHandlesGiveTheirFailureValues) {
    const int32_t g = QOR_group_create("gone");
    QOR_group_delete_members(g);
    const int32_t polygon = QOR_polygon_create();
    double v[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int32_t h : {0, g, polygon}) {
        EXPECT_EQ(0, QOR_group_rotate_using_matrix(h, v));
        EXPECT_EQ(0, QOR_group_transform_using_matrix4x4(h, v));
        EXPECT_EQ(0, QOR_group_ungroup(h));
        EXPECT_EQ(0, QOR_group_load_as_disabled(h, 1));
        // These two status getters answer -1 because 0 is one of their proper answers.
        // QOR_group_get_control_number has no such spare value, so its 0 alone does not tell a bad
        // handle from a stored 0.
        EXPECT_EQ(-1, QOR_group_get_load_as_disabled_status(h));
        EXPECT_EQ(-1, QOR_group_is_rotation_enabled(h));
        EXPECT_EQ(0, QOR_group_get_control_number(h));
        EXPECT_EQ(0, QOR_group_set_control_number(h, 3));
        EXPECT_EQ(0, QOR_group_get_speed(h, v));
        EXPECT_EQ(0, QOR_group_set_physics_rotation(h, 0, 1, 1, 1));
        EXPECT_EQ(0, QOR_group_get_bottom_polygon(h));
        EXPECT_EQ(0, QOR_group_wrap_a_bitmap(h, 0, 1, 1));
        EXPECT_EQ(0, QOR_group_reduce_polygons_count(h, 0.5));
        EXPECT_EQ(0, QOR_group_create_reduced_copy(h, 0.5));
        EXPECT_EQ(0, QOR_group_rotate_to_match_direction(h, polygon, v));
    }
    EXPECT_EQ(0, QOR_group_convert_point_to_world_space(g, v, nullptr));
    // A live group from here on, so the refusals below can only come from the other arguments: a
    // second argument other than 0 or 1, a value that is not a number, and null pointers.
    const int32_t live = QOR_group_create("live");
    EXPECT_EQ(0, QOR_group_set_physics_rotation(live, 2, 1, 1, 1));
    EXPECT_EQ(0, QOR_group_set_physics_rotation(live, 0, std::nan(""), 1, 1));
    EXPECT_EQ(0, QOR_group_set_speed(live, nullptr));
    EXPECT_EQ(0, QOR_group_rotate_using_matrix(live, nullptr));
}

// Leaves a world made by these functions in the build's fixtures folder, for opening in the
// editor: a split and joined floor, a turned box, a reduced copy of a grid cube beside it and a
// group marked to load disabled, read back here once.
TEST_F(GroupApi, FixtureWorldMadeByThePluginFunctionsLoadsBack) {
    const int32_t floor = QOR_group_create("floor");
    const int32_t a = Flat(floor, {{-4, -4}, {-4, 4}, {0, 4}, {0, -4}}, -1);
    const int32_t b = Flat(floor, {{0, -4}, {0, 4}, {4, 4}, {4, -4}}, -1);
    // The joined polygon keeps the first handle. The join leaves (0, -4) and (0, 4) in the middle
    // of straight edges, and the next call is there to take such points out.
    ASSERT_EQ(a, QOR_polygon_join(a, b));
    QOR_polygon_remove_redundant_points(a);
    // The plane x = 1, written as 1 * x - 1 = 0. It cuts the 8 wide floor into a piece from -4 to
    // 1 and one from 1 to 4, the two polygons counted after loading.
    const double cut[4] = {1, 0, 0, -1};
    int32_t front = 0, back = 0;
    ASSERT_EQ(1, QOR_polygon_split(a, cut, &front, &back));
    QOR_polygon_set_color_fill(back, 40, 120, 200);
    const int32_t box = Box("turned box", {-3, -1, -1}, {-1, 1, 1});
    // An upright line through the middle of the box, x = -2 and y = 0, so the box turns on the
    // spot.
    const double line[2][3] = {{-2, 0, -1}, {-2, 0, 1}};
    QOR_group_rotate_around_line(box, line[0], line[1], 30);
    const int32_t cube = GridCube(6);
    const double to[3] = {2, 0, 0};
    QOR_group_set_location(cube, to);
    const int32_t reduced = QOR_group_create_reduced_copy(cube, 0.8);
    ASSERT_NE(0, reduced);
    QOR_group_set_name(reduced, "reduced copy");
    const double beside[3] = {2, 3, 0};
    QOR_group_set_location(reduced, beside);
    // Marked only after the copy was made, so the copy cannot have taken the mark over from the
    // cube.
    QOR_group_load_as_disabled(cube, 1);
    QOR_group_set_control_number(reduced, 7);

    const QString folder = QStringLiteral(ORVANE_FIXTURE_DIR "/PluginFunctions");
    // Clears what an earlier run left, so the folder holds only files from this one. On a first
    // run there is nothing to remove, so the result is not checked.
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray file = (folder + QStringLiteral("/plugin-functions.wld")).toLocal8Bit();
    ASSERT_EQ(1, QOR_engine_save(file.constData(), 0, 4611));
    ASSERT_EQ(
        1, QOR_engine_load_world(file.constData(), "", (folder + "/bitmaps").toLocal8Bit().constData(), 4));
    EXPECT_EQ(2, QOR_group_get_number_of_polygons(QOR_group_get_using_name("floor")));
    EXPECT_EQ(1, QOR_group_is_disable(QOR_group_get_using_name("grid cube")));
    const int32_t copy = QOR_group_get_using_name("reduced copy");
    EXPECT_EQ(7, QOR_group_get_control_number(copy));
    EXPECT_LE(QOR_group_get_number_of_polygons(copy), 86); // a fifth of 432 triangles
}

// Covers values on the group and values on its polygons, since a copy has to carry both. The last
// line repeats the check for a polygon duplicated on its own.
TEST_F(GroupApi, DuplicatesCarryTheStoredValues) {
    const int32_t box = Box("box", {0, 0, 0}, {1, 1, 1});
    QOR_group_set_control_number(box, 12);
    QOR_group_load_as_disabled(box, 1);
    QOR_group_set_physics_rotation(box, 0, 0, 0, 5);
    const int32_t top = QOR_group_get_top_polygon(box);
    const int32_t data = 99;
    QOR_polygon_attach_my_own_data(top, &data);
    QOR_polygon_make_non_collisional(top);
    const int32_t copy = QOR_group_duplicate_tree(box);
    ASSERT_NE(0, copy);
    EXPECT_EQ(12, QOR_group_get_control_number(copy));
    EXPECT_EQ(1, QOR_group_get_load_as_disabled_status(copy));
    EXPECT_EQ(1, QOR_group_is_rotation_enabled(copy));
    const int32_t copiedTop = QOR_group_get_top_polygon(copy);
    // A new handle shows that the copy has its own top polygon, so the values read from it below
    // were copied and are not the original's seen twice.
    EXPECT_NE(top, copiedTop);
    EXPECT_EQ(99, QOR_polygon_get_my_own_data(copiedTop));
    EXPECT_EQ(0, QOR_polygon_is_collisional(copiedTop));
    EXPECT_EQ(99, QOR_polygon_get_my_own_data(QOR_polygon_duplicate(top)));
}
