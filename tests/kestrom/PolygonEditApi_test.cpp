// The polygon and point functions that plug-ins call, on small fixtures.
#include "PolygonFixtures.h"
#include "kestrom/kestrom.h"

#include <QImage>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace fixtures;

namespace {

// Fixture for the tests below that need a live engine. The API calls take handles and no context
// argument, so the polygons and groups live in state shared by the whole process. Closing the
// engine on both sides of a test keeps one test's handles, names and id numbers out of the next.
class PolygonApi : public ::testing::Test {
protected:
    // The close comes first because a test outside this fixture may have run before; the group is
    // then created in an empty engine, which the polygon counts and id numbers below rely on.
    void SetUp() override {
        QOR_engine_close();
        group = QOR_group_create("floor");
    }
    void TearDown() override { QOR_engine_close(); }
    // Handle of the group that the tests put their polygons in. SetUp assigns it afresh before a
    // test body runs.
    int32_t group = 0;
};

} // namespace

// The split works in place: the polygon passed in becomes the front piece and a new handle is made
// for the back one. Area, facing and side of the plane are checked together, since a piece with a
// lost or reversed corner could still pass one of them alone.
TEST_F(PolygonApi, SplitByAPlaneKeepsTheAreaAndBothPiecesFaceTheSameWay) {
    struct Case {
        const char* name;
        Outline outline;
        // Holds a, b, c, d of the plane, and the sign of a*x + b*y + c*z + d tells the side, with
        // positive in front. {1, 0, 0, -0.3} is the plane x = 0.3, so the unit square gives 0.7 of
        // its area to the front and 0.3 to the back.
        double plane[4];
    };
    // The second case cuts off the corner (0, 1), where 0 - 1 + 0.2 = -0.8 is behind: a triangle
    // with legs of 0.8 and an area of 0.32. The third and fifth planes run through existing
    // corners, so the split must cope with points lying exactly on the plane and not just with
    // edges that cross it.
    const Case cases[] = {
        {"square across x", kSquare, {1, 0, 0, -0.3}},
        {"square along a diagonal", kSquare, {1, -1, 0, 0.2}},
        {"square through two corners", kSquare, {1, -1, 0, 0}},
        {"L across its notch", kL, {0, 1, 0, -1.5}},
        {"L through its inner corner", kL, {1, 1, 0, -2}},
    };
    for (const Case& c : cases) {
        // A split alters its polygon, so a new one is made for each case.
        const int32_t p = Flat(group, c.outline);
        // Taken before the split, because afterwards p is the handle of the front piece and its
        // old area is gone.
        const double area = Area(p);
        double before[4];
        QOR_polygon_get_plane(p, before);
        // Starts at -1, a value the checks below do not accept, so a result that was never written
        // shows up as a failure.
        int32_t front = -1, back = -1;
        ASSERT_EQ(1, QOR_polygon_split(p, c.plane, &front, &back)) << c.name;
        EXPECT_EQ(p, front) << c.name;
        ASSERT_NE(0, back) << c.name;
        // The new piece has to join the group of the polygon it was cut from, or code that walks
        // the group would lose part of the surface.
        EXPECT_EQ(group, QOR_polygon_get_group(back)) << c.name;
        EXPECT_NEAR(area, Area(front) + Area(back), 1e-12) << c.name;
        for (int32_t piece : {front, back}) {
            double plane[4];
            ASSERT_EQ(1, QOR_polygon_get_plane(piece, plane)) << c.name;
            // The fixture outlines face +z. A piece whose points were collected in the opposite
            // order would give -1 here while its area could still look right.
            EXPECT_NEAR(1, plane[2], 1e-12) << c.name;
            // Every point of a piece is on its side of the plane (or on it).
            const double side = piece == front ? 1 : -1;
            for (const auto& v : Points(piece))
                EXPECT_GE(side * (c.plane[0] * v[0] + c.plane[1] * v[1] + c.plane[2] * v[2] + c.plane[3]),
                          -1e-12)
                    << c.name;
        }
        // Both pieces go before the next case, so the group does not fill up with leftovers.
        QOR_polygon_delete(front);
        QOR_polygon_delete(back);
    }
}

// Brightness is made a straight-line function of x, and the checks take the fixture's bitmap
// coordinates to equal x and y. Correct interpolation along an edge then reproduces the same
// formulas at the new points, and one loop can check old and new points alike.
TEST_F(PolygonApi, SplitCutPointsTakeCoordinatesAndBrightnessBetweenTheirNeighbours) {
    const int32_t p = Flat(group, kSquare);
    for (int32_t q = QOR_polygon_get_first_point(p); q; q = QOR_point_get_next_point(q)) {
        double xyz[3];
        QOR_point_get_xyz(q, xyz);
        // Gives 10 at x = 0 and 110 at x = 1. The cut at x = 0.25 must therefore get 10 + 0.25 *
        // 100 = 35, not the average of 60 or a copy of one end.
        QOR_point_set_brightness(q, 10 + 100 * xyz[0]);
    }
    const double plane[4] = {1, 0, 0, -0.25};
    int32_t front = 0, back = 0;
    ASSERT_EQ(1, QOR_polygon_split(p, plane, &front, &back));
    for (int32_t piece : {front, back})
        for (int32_t q = QOR_polygon_get_first_point(piece); q; q = QOR_point_get_next_point(q)) {
            double xyz[3], uv[2];
            QOR_point_get_xyz(q, xyz);
            QOR_point_get_bitmap_xy(q, uv);
            EXPECT_NEAR(xyz[0], uv[0], 1e-6);
            EXPECT_NEAR(xyz[1], uv[1], 1e-6);
            EXPECT_NEAR(10 + 100 * xyz[0], QOR_point_get_brightness(q), 1e-9);
        }
}

// A return of 0 covers both "no crossing" and "bad input", so a caller has to look at the two
// output handles: the untouched polygon is named on its side, and a refused plane leaves front at
// 0.
TEST_F(PolygonApi, SplitThatDoesNotCrossNamesTheSideAndChangesNothing) {
    const int32_t p = Flat(group, kSquare);
    // Over the square x + 5 runs from 5 to 6, all in front, and x - 5 from -5 to -4, all behind.
    // The third plane is z = 0, the square's own, where every point gives exactly 0; that counts
    // as front.
    const double ahead[4] = {1, 0, 0, 5}, behind[4] = {1, 0, 0, -5}, flat[4] = {0, 0, 1, 0};
    int32_t front = -1, back = -1;
    EXPECT_EQ(0, QOR_polygon_split(p, ahead, &front, &back));
    EXPECT_EQ(p, front);
    EXPECT_EQ(0, back);
    EXPECT_EQ(0, QOR_polygon_split(p, behind, &front, &back));
    EXPECT_EQ(0, front);
    EXPECT_EQ(p, back);
    EXPECT_EQ(0, QOR_polygon_split(p, flat, &front, &back));
    EXPECT_EQ(p, front);
    // The three calls above must not have added cut points to p or a second polygon to the group.
    EXPECT_EQ(4, QOR_polygon_get_num_of_points(p));
    EXPECT_EQ(1, QOR_group_get_number_of_polygons(group));
    // A plane with a zero normal has no direction, so no side can be named even though its last
    // number is 1.
    const double none[4] = {0, 0, 0, 1};
    EXPECT_EQ(0, QOR_polygon_split(p, none, &front, &back));
    EXPECT_EQ(0, front);
    // The plane is a good one here; the call is refused because there is nowhere to write the
    // front handle.
    EXPECT_EQ(0, QOR_polygon_split(p, ahead, nullptr, &back));
}

// A join needs a shared edge and a common plane. The refused pairs are tried first, while the
// polygon is still in its original state, so that the point count can show they left it alone.
TEST_F(PolygonApi, JoinMakesOnePolygonOfTwoCoplanarNeighbours) {
    const int32_t a = Flat(group, kSquare);
    const int32_t b = Flat(group, {{1, 0}, {1, 1}, {2, 1}, {2, 0}});
    const int32_t far = Flat(group, {{5, 0}, {5, 1}, {6, 1}, {6, 0}});
    const int32_t above = Flat(group, {{1, 0}, {1, 1}, {2, 1}, {2, 0}}, 1);
    EXPECT_EQ(0, QOR_polygon_join(a, far));   // no shared edge
    EXPECT_EQ(0, QOR_polygon_join(a, above)); // parallel, another plane
    EXPECT_EQ(0, QOR_polygon_join(a, a));
    EXPECT_EQ(4, QOR_polygon_get_num_of_points(a));

    // The first polygon keeps its handle and takes in the second, whose handle is dead from then
    // on. The four points of each, less the shared pair counted twice, leave 4 + 4 - 2 = 6.
    ASSERT_EQ(a, QOR_polygon_join(a, b));
    EXPECT_EQ(0, QOR_polygon_is_polygon(b, nullptr));
    EXPECT_NEAR(2.0, Area(a), 1e-12);
    EXPECT_EQ(6, QOR_polygon_get_num_of_points(a));
    // Points in the middle of a straight edge do not turn the outline, so they must not make it
    // count as concave.
    EXPECT_EQ(1, QOR_polygon_is_convex(a));
    // The two ends of the shared edge now lie on straight edges.
    EXPECT_EQ(2, QOR_polygon_count_redundant_points(a));
    // Takes out (1, 0) and (1, 1), which leaves the four corners of a 2 by 1 rectangle. Area and
    // facing are checked again because a removal must change neither.
    EXPECT_EQ(2, QOR_polygon_remove_redundant_points(a));
    EXPECT_EQ(4, QOR_polygon_get_num_of_points(a));
    EXPECT_NEAR(2.0, Area(a), 1e-12);
    double plane[4];
    QOR_polygon_get_plane(a, plane);
    EXPECT_NEAR(1, plane[2], 1e-12);
}

// Both inside tests count the boundary as inside and ignore height above the plane: the point at z
// = 7 over the middle of the square is inside. The L shows what the concave form is for, since its
// notch lies between two arms but outside the outline.
TEST_F(PolygonApi, ConvexityAndPointInsideForBothForms) {
    const int32_t square = Flat(group, kSquare), ell = Flat(group, kL);
    struct Case {
        const char* name;
        int32_t polygon;
        double point[3];
        int convexTest, concaveTest; // the convex form is asked of the convex square only
    };
    const Case cases[] = {
        {"square middle", square, {0.5, 0.5, 0}, 1, 1},
        {"square middle, above", square, {0.5, 0.5, 7}, 1, 1},
        {"square corner", square, {0, 0, 0}, 1, 1},
        {"square edge", square, {1, 0.5, 0}, 1, 1},
        {"square outside", square, {1.5, 0.5, 0}, 0, 0},
        {"L arm", ell, {0.5, 1.5, 0}, 0, 1},
        {"L foot", ell, {1.5, 0.5, 0}, 0, 1},
        {"L notch", ell, {1.5, 1.5, 0}, 0, 0},
        {"L inner edge", ell, {1.5, 1, 0}, 0, 1},
        {"L outside", ell, {-0.5, 1, 0}, 0, 0},
    };
    EXPECT_EQ(1, QOR_polygon_is_convex(square));
    EXPECT_EQ(0, QOR_polygon_is_convex(ell));
    for (const Case& c : cases) {
        EXPECT_EQ(c.concaveTest, QOR_polygon_is_point_inside_polygon_concave(c.polygon, c.point)) << c.name;
        if (c.polygon == square) {
            EXPECT_EQ(c.convexTest, QOR_polygon_is_point_inside_polygon(c.polygon, c.point)) << c.name;
        }
    }
    // A star turns one way at every corner but winds twice: not convex.
    std::vector<std::array<double, 2>> star;
    for (int k = 0; k < 5; ++k) {
        // Steps of -144 degrees visit the five corners in star order, clockwise like the other
        // outlines. The turns add up to 5 * 144 = 720 degrees where a convex outline has 360, so a
        // test that looks just for turns of one sign would accept the star.
        const double a = -(k * 2) * 2 * 3.14159265358979 / 5;
        star.push_back({std::cos(a), std::sin(a)});
    }
    EXPECT_EQ(0, QOR_polygon_is_convex(Flat(group, star)));
}

// Touching counts as a hit, whether on an edge, on a corner or with the segment's end resting on
// the face. A segment lying in the plane is a miss, as it has no single crossing point to report.
TEST_F(PolygonApi, SegmentHitsMissesAndEdgeHits) {
    const int32_t square = Flat(group, kSquare);
    struct Case {
        const char* name;
        double a[3], b[3];
        int hit;
        double at[3];
    };
    // The slanted segment drops from z = 1 to z = -1 and so meets z = 0 halfway, at (0.5, 0.5).
    // For the misses the expected point is left at zeros and is not compared.
    const Case cases[] = {
        {"through the middle", {0.5, 0.5, 1}, {0.5, 0.5, -1}, 1, {0.5, 0.5, 0}},
        {"slanted", {0, 0, 1}, {1, 1, -1}, 1, {0.5, 0.5, 0}},
        {"ends on the face", {0.25, 0.75, 2}, {0.25, 0.75, 0}, 1, {0.25, 0.75, 0}},
        {"through an edge", {1, 0.5, 1}, {1, 0.5, -1}, 1, {1, 0.5, 0}},
        {"through a corner", {0, 0, 1}, {0, 0, -1}, 1, {0, 0, 0}},
        {"beside", {1.5, 0.5, 1}, {1.5, 0.5, -1}, 0, {}},
        {"stops short", {0.5, 0.5, 2}, {0.5, 0.5, 1}, 0, {}},
        {"in the plane", {-1, 0.5, 0}, {2, 0.5, 0}, 0, {}},
    };
    for (const Case& c : cases) {
        double at[3] = {9, 9, 9};
        ASSERT_EQ(c.hit, QOR_polygon_check_intersection_with_line_segment(square, c.a, c.b, at)) << c.name;
        if (c.hit) {
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(c.at[k], at[k], 1e-12) << c.name;
        }
    }
    // Two polygons: a wall through the square, one touching its edge, one apart.
    const int32_t wall = QOR_polygon_create();
    for (const auto& v : {std::array<double, 3>{0.5, -1, -1}, {0.5, -1, 1}, {0.5, 2, 1}, {0.5, 2, -1}})
        QOR_polygon_add_point(wall, std::array<double, 6>{v[0], v[1], v[2], 0, 0, 0}.data());
    const int32_t apart = Flat(group, kSquare, 3);
    double at[3];
    EXPECT_EQ(1, QOR_polygon_check_intersection_with_another_polygon(square, wall, at));
    // Only x and z are fixed by that line. Its y may be that of any point common to both polygons,
    // so it is left unchecked.
    EXPECT_NEAR(0.5, at[0], 1e-12);
    EXPECT_NEAR(0, at[2], 1e-12);
    // The polygon three units up is parallel and never meets the square. A polygon tested against
    // itself also gives 0, although all its points coincide.
    EXPECT_EQ(0, QOR_polygon_check_intersection_with_another_polygon(square, apart, at));
    EXPECT_EQ(0, QOR_polygon_check_intersection_with_another_polygon(square, square, at));
}

TEST_F(PolygonApi, RedundantPointsCountedAndRemovedKeepingTheOtherHandles) {
    // Three of the seven points add nothing to the shape: the repeated (0, 0), then (0, 0.5) and
    // (1, 0.25) on straight edges. Four true corners remain.
    const int32_t p = Flat(group, {{0, 0}, {0, 0}, {0, 0.5}, {0, 1}, {1, 1}, {1, 0.25}, {1, 0}});
    const std::vector<std::array<double, 3>> before = Points(p);
    EXPECT_EQ(3, QOR_polygon_count_redundant_points(p));
    const int32_t corner = QOR_point_get_next_point(
        QOR_point_get_next_point(QOR_point_get_next_point(QOR_polygon_get_first_point(p)))); // (0, 1)
    EXPECT_EQ(3, QOR_polygon_remove_redundant_points(p));
    EXPECT_EQ(4, QOR_polygon_get_num_of_points(p));
    // A caller may hold on to point handles across the clean-up, so the corners that stay must be
    // the same points and not fresh copies.
    EXPECT_EQ(1, QOR_point_is_point(corner, nullptr));
    EXPECT_NEAR(1.0, Area(p), 1e-12);
    EXPECT_EQ(0, QOR_polygon_count_redundant_points(p));
    // A triangle keeps three points even when they lie on one line.
    const int32_t line = Flat(group, {{0, 0}, {1, 0}, {2, 0}});
    EXPECT_EQ(0, QOR_polygon_remove_redundant_points(line));
    EXPECT_EQ(3, QOR_polygon_get_num_of_points(line));
}

// The edits build up on one polygon, and each is chosen to upset a single property.
TEST_F(PolygonApi, PlanarityUniformBrightnessAndCoordinatesInRange) {
    const int32_t p = Flat(group, kSquare);
    EXPECT_EQ(1, QOR_polygon_are_all_points_on_one_plane(p));
    EXPECT_EQ(1, QOR_polygon_is_uniform_brightness(p));
    EXPECT_EQ(1, QOR_polygon_are_bitmap_x_cords_ok(p));
    EXPECT_EQ(1, QOR_polygon_are_bitmap_y_cords_ok(p));
    const int32_t q = QOR_polygon_get_first_point(p);
    QOR_point_set_brightness(q, 40);
    EXPECT_EQ(0, QOR_polygon_is_uniform_brightness(p));
    // An x of 1.5 is outside the 0 to 1 range while y stays within it, which shows that the two
    // checks look at separate coordinates.
    const double far[2] = {1.5, 0.5};
    QOR_point_set_bitmap_xy(q, p, far);
    EXPECT_EQ(0, QOR_polygon_are_bitmap_x_cords_ok(p));
    EXPECT_EQ(1, QOR_polygon_are_bitmap_y_cords_ok(p));
    // Three points always share a plane, so it takes the fourth to break planarity. Lifting one
    // corner by 0.1 while the others stay at z = 0 is enough.
    const double lifted[3] = {0, 0, 0.1};
    QOR_point_set_xyz(q, lifted);
    EXPECT_EQ(0, QOR_polygon_are_all_points_on_one_plane(p));
}

// Each operation is followed by its inverse and must bring the points back, which avoids working
// out expected positions for every turn.
TEST_F(PolygonApi, TurnsMovesAndScalesUndoneByTheirInverses) {
    // The rows have length one and are at right angles to each other, so this is a pure rotation
    // and its transpose, mt, is its inverse.
    const double m[9] = {0.36, 0.48, -0.8, -0.8, 0.6, 0, 0.48, 0.64, 0.6};
    const double mt[9] = {m[0], m[3], m[6], m[1], m[4], m[7], m[2], m[5], m[8]};
    // Not a rotation at all: it slants and stretches. Its presence fixes that the matrix call
    // accepts any matrix that can be inverted, so the inverse has to be written out instead of
    // transposed.
    const double shear[9] = {1, 0.5, 0, 0, 1, 0, 0, 0.25, 2};
    // The inverse of the shear.
    const double unshear[9] = {1, -0.5, 0, 0, 1, 0, 0, -0.125, 0.5};
    const double step[3] = {3, -2, 7}, back[3] = {-3, 2, -7};
    struct Case {
        const char* name;
        std::function<int32_t(int32_t)> forward, inverse;
    };
    const Case cases[] = {
        {"x", [](int32_t p) { return QOR_polygon_rotate_x(p, 37); },
         [](int32_t p) { return QOR_polygon_rotate_x(p, -37); }},
        {"y", [](int32_t p) { return QOR_polygon_rotate_y(p, 123); },
         [](int32_t p) { return QOR_polygon_rotate_y(p, -123); }},
        {"z", [](int32_t p) { return QOR_polygon_rotate_z(p, -71); },
         [](int32_t p) { return QOR_polygon_rotate_z(p, 71); }},
        {"matrix", [&](int32_t p) { return QOR_polygon_rotate(p, m); },
         [&](int32_t p) { return QOR_polygon_rotate(p, mt); }},
        {"shear", [&](int32_t p) { return QOR_polygon_rotate(p, shear); },
         [&](int32_t p) { return QOR_polygon_rotate(p, unshear); }},
        {"move", [&](int32_t p) { return QOR_polygon_move(p, step); },
         [&](int32_t p) { return QOR_polygon_move(p, back); }},
        {"scale", [](int32_t p) { return QOR_polygon_scale(p, 2, -0.5, 4); },
         [](int32_t p) { return QOR_polygon_scale(p, 0.5, -2, 0.25); }},
    };
    for (const Case& c : cases) {
        // The L is lopsided and sits off the plane z = 0, so none of the operations can map it
        // onto itself.
        const int32_t p = Flat(group, kL, 0.5);
        const auto before = Points(p);
        double centre[3];
        QOR_polygon_get_location(p, centre);
        ASSERT_EQ(1, c.forward(p)) << c.name;
        // Without this check a pair of calls that both did nothing would pass as a perfect round
        // trip.
        EXPECT_NE(before, Points(p)) << c.name;
        ASSERT_EQ(1, c.inverse(p)) << c.name;
        const auto after = Points(p);
        for (size_t i = 0; i < before.size(); ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(before[i][k], after[i][k], 1e-9) << c.name;
        QOR_polygon_delete(p);
    }
    const int32_t p = Flat(group, kSquare);
    // The last row wipes out z and would flatten a polygon for good. Like the scale by 0 below, it
    // has no inverse and is refused.
    const double singular[9] = {1, 0, 0, 0, 1, 0, 0, 0, 0};
    EXPECT_EQ(0, QOR_polygon_rotate(p, singular));
    EXPECT_EQ(0, QOR_polygon_scale(p, 0, 1, 1));
    const double to[3] = {10, 20, 30};
    ASSERT_EQ(1, QOR_polygon_set_location(p, to));
    double at[3];
    QOR_polygon_get_location(p, at);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(to[k], at[k], 1e-12);
}

// Turning and moving are separate steps: the first matches the direction and leaves the location
// where it was, the second shifts the polygon until one chosen point lands on the target.
TEST_F(PolygonApi, MatchFunctionsReachTheirTarget) {
    const int32_t p = Flat(group, kSquare);
    const int32_t wall = QOR_polygon_create();
    for (const auto& v : {std::array<double, 3>{5, 0, 0}, {5, 0, 1}, {5, 1, 1}, {5, 1, 0}})
        QOR_polygon_add_point(wall, std::array<double, 6>{v[0], v[1], v[2], 0, 0, 0}.data());
    double want[4], got[4], before[3], after[3];
    QOR_polygon_get_plane(wall, want);
    QOR_polygon_get_location(p, before);
    ASSERT_EQ(1, QOR_polygon_rotate_to_match_polygon(p, wall));
    QOR_polygon_get_plane(p, got);
    QOR_polygon_get_location(p, after);
    // Compares the three normal components and leaves out the plane's fourth number, since the
    // square is turned on the spot and does not come to lie in the wall's plane.
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(want[k], got[k], 1e-12);
        EXPECT_NEAR(before[k], after[k], 1e-12);
    }
    const int32_t mine = QOR_point_get_next_point(QOR_polygon_get_first_point(p));
    const int32_t target = QOR_polygon_get_first_point(wall);
    ASSERT_EQ(1, QOR_polygon_move_to_match_point(p, mine, target));
    double a[3], b[3];
    QOR_point_get_xyz(mine, a);
    QOR_point_get_xyz(target, b);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(b[k], a[k], 1e-12);
    // With the arguments swapped the first point belongs to the wall, and a polygon can be moved
    // only by a point of its own.
    EXPECT_EQ(0, QOR_polygon_move_to_match_point(p, target, mine)); // not its point
}

TEST_F(PolygonApi, PointEditsAtTheHeadAndInTheMiddle) {
    const int32_t p = Flat(group, kSquare);
    // Six numbers describe a point: x, y, z, then bitmap x and y, then brightness.
    const double rec[6] = {-1, 0.5, 0, 0.25, 0.75, 33};
    const int32_t head = QOR_polygon_add_point_to_head(p, rec);
    ASSERT_NE(0, head);
    EXPECT_EQ(head, QOR_polygon_get_first_point(p));
    EXPECT_EQ(5, QOR_polygon_get_num_of_points(p));
    EXPECT_EQ(33, QOR_point_get_brightness(head));
    double uv[2];
    QOR_point_get_bitmap_xy(head, uv);
    EXPECT_EQ(0.75, uv[1]);
    // Two steps on from the new head, which is the second corner of the original square.
    const int32_t second = QOR_point_get_next_point(QOR_point_get_next_point(head));
    ASSERT_EQ(1, QOR_polygon_delete_point(p, second));
    EXPECT_EQ(0, QOR_point_is_point(second, "test"));
    EXPECT_EQ(4, QOR_polygon_get_num_of_points(p));
    const int32_t other = Flat(group, kSquare, 1);
    // The point is alive but belongs to the other polygon, so the delete must refuse it.
    EXPECT_EQ(0, QOR_polygon_delete_point(p, QOR_polygon_get_first_point(other)));
    // A coordinate that is not a number would spoil planes and areas computed from the point, so
    // it is turned away before anything is added.
    const double nan[6] = {std::nan(""), 0, 0, 0, 0, 0};
    EXPECT_EQ(0, QOR_polygon_add_point_to_head(p, nan));
    EXPECT_EQ(1, QOR_point_is_point(head, nullptr));
    // A live handle of another kind must not pass for a point.
    EXPECT_EQ(0, QOR_point_is_point(p, nullptr));
}

TEST_F(PolygonApi, BitmapCoordinatesTurnMirrorMatchAndWrap) {
    const int32_t p = Flat(group, kSquare);
    const auto start = Coords(p);
    // A quarter turn: (x, y) becomes (y, 1 - x); four make the start again.
    ASSERT_EQ(1, QOR_polygon_rotate_bitmap(p));
    auto c = Coords(p);
    for (size_t i = 0; i < c.size(); ++i) {
        EXPECT_FLOAT_EQ(start[i][1], c[i][0]);
        EXPECT_FLOAT_EQ(1 - start[i][0], c[i][1]);
    }
    // The rotation is set as an absolute number of quarter turns, so 0 undoes the turn made above.
    ASSERT_EQ(1, QOR_polygon_set_bitmap_rotation(p, 0));
    EXPECT_EQ(start, Coords(p));
    QOR_polygon_set_bitmap_rotation(p, 3);
    // Counts wrap at four, and setting does not add to what is there: -1 means 3 again. The one
    // further turn then makes four, which is the start.
    QOR_polygon_set_bitmap_rotation(p, -1); // the same three quarter turns
    QOR_polygon_rotate_bitmap(p);
    EXPECT_EQ(start, Coords(p));

    QOR_polygon_mirror_horizontal_bitmap(p);
    c = Coords(p);
    for (size_t i = 0; i < c.size(); ++i)
        EXPECT_FLOAT_EQ(1 - start[i][0], c[i][0]);
    QOR_polygon_mirror_horizontal_bitmap(p);
    QOR_polygon_mirror_vertical_bitmap(p);
    QOR_polygon_mirror_vertical_bitmap(p);
    EXPECT_EQ(start, Coords(p));

    // A neighbour takes coordinates that run on from the square's.
    const int32_t next = Flat(group, {{1, 0}, {1, 1}, {2, 1}, {2, 0}});
    // Cleared first, so that the coordinates found afterwards can only come from the match.
    for (int32_t q = QOR_polygon_get_first_point(next); q; q = QOR_point_get_next_point(q))
        QOR_point_set_bitmap_xy(q, next, std::array<double, 2>{0, 0}.data());
    ASSERT_EQ(1, QOR_polygon_match_bitmap_cords(p, next));
    const auto pts = Points(next);
    c = Coords(next);
    for (size_t i = 0; i < c.size(); ++i) {
        // The square maps x and y straight to its bitmap coordinates, and the neighbour must carry
        // that on past 1: its corner (2, 1) gets (2, 1), not a value wrapped back into range.
        EXPECT_NEAR(pts[i][0], c[i][0], 1e-6);
        EXPECT_NEAR(pts[i][1], c[i][1], 1e-6);
    }

    // Fixed wrap: corner (0, 1) on top left, (1, 0) bottom right, twice across.
    const double tl[2] = {0, 1}, br[2] = {1, 0};
    ASSERT_EQ(1, QOR_polygon_wrap_a_bitmap_fixed(p, 0, 2, 2, tl, br));
    const auto sq = Points(p);
    c = Coords(p);
    for (size_t i = 0; i < c.size(); ++i) {
        // With two repeats each way, corner (0, 1) gets (0, 0), corner (1, 0) gets (2, 2) and
        // corner (1, 1) gets (2, 0). Bitmap y runs down from the top, hence 1 - y.
        EXPECT_NEAR(2 * sq[i][0], c[i][0], 1e-6);
        EXPECT_NEAR(2 * (1 - sq[i][1]), c[i][1], 1e-6);
    }
    // No repeats across, and in the next call two equal corners, leave no area to spread the
    // bitmap over.
    EXPECT_EQ(0, QOR_polygon_wrap_a_bitmap_fixed(p, 0, 0, 1, tl, br));
    EXPECT_EQ(0, QOR_polygon_wrap_a_bitmap_fixed(p, 0, 1, 1, tl, tl));
    EXPECT_EQ(0, QOR_polygon_wrap_a_bitmap_fixed(p, p, 1, 1, tl, br)); // not a bitmap
}

TEST_F(PolygonApi, ShiftsMoveThePictureByTexels) {
    QTemporaryDir dir;
    // Width and height differ so that a shift divided by the wrong one gives a wrong result.
    QImage img(8, 4, QImage::Format_Indexed8);
    img.setColorCount(2);
    img.setColor(0, qRgb(0, 0, 0));
    img.setColor(1, qRgb(255, 255, 255));
    img.fill(1);
    const QString path = dir.filePath("tiles.bmp");
    ASSERT_TRUE(img.save(path));
    // The name is passed without its extension, and the loader has to find the .bmp by itself.
    const int32_t bitmap = QOR_bitmap_load(dir.filePath("tiles").toLocal8Bit().constData(), -1);
    ASSERT_NE(0, bitmap);
    const int32_t p = Flat(group, kSquare);
    // Texels are turned into coordinates by the size of the fill bitmap, so without a fill there
    // is nothing to divide by.
    EXPECT_EQ(0, QOR_polygon_shift_bitmap(p, 1, 1, 1)); // no bitmap fill yet
    QOR_polygon_set_bitmap_fill(p, bitmap);
    const auto start = Coords(p);
    struct Case {
        bool fractions;
        double dx, dy, movedX, movedY;
    };
    // The plain call rounds to the nearest whole texel: 1.4 becomes 1 and -0.6 becomes -1, where
    // cutting off would give 0. The other call keeps fractions, so 1.5 texels of 8 move the
    // coordinate by 0.1875.
    const Case cases[] = {{false, 2, 1, 2.0 / 8, 1.0 / 4},
                          {false, 1.4, -0.6, 1.0 / 8, -1.0 / 4},
                          {true, 1.5, 0.5, 1.5 / 8, 0.5 / 4}};
    for (const Case& k : cases) {
        // Read again for each case because the shifts add up on the same polygon.
        const auto before = Coords(p);
        ASSERT_EQ(1, k.fractions ? QOR_polygon_shift_bitmap_including_fractions(p, k.dx, k.dy, 1)
                                 : QOR_polygon_shift_bitmap(p, k.dx, k.dy, 1));
        const auto after = Coords(p);
        for (size_t i = 0; i < after.size(); ++i) {
            // Coordinates go down by the shift: a point that samples further left in the bitmap
            // sees the picture moved to the right.
            EXPECT_NEAR(before[i][0] - k.movedX, after[i][0], 1e-6);
            EXPECT_NEAR(before[i][1] - k.movedY, after[i][1], 1e-6);
        }
    }
    // The second bitmap's coordinates move apart from the fill's.
    QOR_polygon_set_second_bitmap(p, bitmap);
    const auto fill = Coords(p);
    // The last argument picks the coordinate set, 1 for the fill and 2 for the second bitmap; 3 is
    // refused below. Four texels of 8 are 0.5.
    ASSERT_EQ(1, QOR_polygon_shift_bitmap(p, 4, 0, 2));
    EXPECT_EQ(fill, Coords(p));
    double second[2], first[2];
    const int32_t q = QOR_polygon_get_first_point(p);
    QOR_point_get_second_bitmap_xy(q, second);
    QOR_point_get_bitmap_xy(q, first);
    EXPECT_NEAR(first[0] - 0.5, second[0], 1e-6);
    EXPECT_EQ(0, QOR_polygon_shift_bitmap(p, 1, 1, 3));
    (void)start;
}

TEST_F(PolygonApi, LookUpsByNameAndIdNumber) {
    const int32_t a = Flat(group, kSquare), b = Flat(group, kL), c = Flat(group, kSquare, 2);
    QOR_polygon_set_name(b, "door");
    QOR_polygon_set_name(c, "door");
    // Names need not be unique. The earlier polygon answers first, and once it is deleted the
    // search moves on to the next one with that name.
    EXPECT_EQ(b, QOR_polygon_get_handle_using_name("door"));
    EXPECT_EQ(0, QOR_polygon_get_handle_using_name("window"));
    EXPECT_EQ(0, QOR_polygon_get_handle_using_name(nullptr));
    QOR_polygon_delete(b);
    EXPECT_EQ(c, QOR_polygon_get_handle_using_name("door"));
    // Id numbers count the living polygons from 1 and are not fixed to a polygon: with b deleted,
    // c is number 2 and nothing is number 3. A number kept across a delete can therefore name
    // another polygon.
    EXPECT_EQ(a, QOR_polygon_get_handle_using_id_num(1));
    EXPECT_EQ(c, QOR_polygon_get_handle_using_id_num(2));
    EXPECT_EQ(0, QOR_polygon_get_handle_using_id_num(3));
    EXPECT_EQ(0, QOR_polygon_get_handle_using_id_num(0));
    double far[3] = {0.9, 0.9, 0};
    const int32_t closest = QOR_polygon_get_closest_point(a, far);
    double at[3];
    QOR_point_get_xyz(closest, at);
    EXPECT_EQ(1, at[0]);
    EXPECT_EQ(1, at[1]);
    const int32_t furthest = QOR_polygon_get_furthest_point(a, far);
    ASSERT_NE(0, furthest);
    // The array is output as well as input: the call overwrites the position asked about with that
    // of the point it found, here the corner (0, 0). A caller that still needs the position must
    // keep a copy.
    EXPECT_EQ(0, far[0]);
    EXPECT_EQ(0, far[1]);
}

// Bad handles come in three kinds, which can fail for different reasons: zero, one whose polygon
// was deleted, and a live handle of something else. It runs without the fixture and so opens and
// closes the engine itself.
TEST(PolygonApiFailures, BadHandlesAndNullArraysGiveTheirFailureValues) {
    QOR_engine_close();
    const int32_t g = QOR_group_create("g");
    const int32_t stale = Flat(g, kSquare);
    QOR_polygon_delete(stale);
    // A group's handle: alive, but the wrong kind for the polygon calls.
    const int32_t point = QOR_group_create("not a polygon");
    double v3[3] = {0, 0, 0}, v4[4] = {1, 0, 0, 0};
    const double m9[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // The outputs start above zero so that the split's clearing of them on failure can be seen.
    int32_t f = 5, b = 5, data = 9;
    struct Case {
        const char* name;
        std::function<int32_t()> call;
        int32_t expected;
    };
    for (int32_t h : {0, stale, point}) {
        // Yes/no questions, counts and the frame number fail with -1, because 0 is a real answer
        // there. Edits and handle searches fail with 0. The segment test also gives 0, so its
        // callers cannot tell a bad handle from a miss.
        const Case cases[] = {
            {"is_uniform_brightness", [&] { return QOR_polygon_is_uniform_brightness(h); }, -1},
            {"is_convex", [&] { return QOR_polygon_is_convex(h); }, -1},
            {"one plane", [&] { return QOR_polygon_are_all_points_on_one_plane(h); }, -1},
            {"x ok", [&] { return QOR_polygon_are_bitmap_x_cords_ok(h); }, -1},
            {"count redundant", [&] { return QOR_polygon_count_redundant_points(h); }, -1},
            {"remove redundant", [&] { return QOR_polygon_remove_redundant_points(h); }, -1},
            {"inside", [&] { return QOR_polygon_is_point_inside_polygon(h, v3); }, -1},
            {"inside concave", [&] { return QOR_polygon_is_point_inside_polygon_concave(h, v3); }, -1},
            {"segment", [&] { return QOR_polygon_check_intersection_with_line_segment(h, v3, v3, v3); }, 0},
            {"closest", [&] { return QOR_polygon_get_closest_point(h, v3); }, 0},
            {"furthest", [&] { return QOR_polygon_get_furthest_point(h, v3); }, 0},
            {"delete point", [&] { return QOR_polygon_delete_point(h, 0); }, 0},
            {"add to head", [&] { return QOR_polygon_add_point_to_head(h, m9); }, 0},
            {"join", [&] { return QOR_polygon_join(h, h); }, 0},
            {"split", [&] { return QOR_polygon_split(h, v4, &f, &b); }, 0},
            {"rotate", [&] { return QOR_polygon_rotate(h, m9); }, 0},
            {"rotate x", [&] { return QOR_polygon_rotate_x(h, 5); }, 0},
            {"move", [&] { return QOR_polygon_move(h, v3); }, 0},
            {"set location", [&] { return QOR_polygon_set_location(h, v3); }, 0},
            {"get location", [&] { return QOR_polygon_get_location(h, v3); }, 0},
            {"scale", [&] { return QOR_polygon_scale(h, 1, 1, 1); }, 0},
            {"rotate bitmap", [&] { return QOR_polygon_rotate_bitmap(h); }, 0},
            {"mirror", [&] { return QOR_polygon_mirror_vertical_bitmap(h); }, 0},
            {"match coords", [&] { return QOR_polygon_match_bitmap_cords(h, h); }, 0},
            {"collisional", [&] { return QOR_polygon_is_collisional(h); }, -1},
            {"release flag", [&] { return QOR_polygon_get_release_save_flag(h); }, -1},
            {"frame", [&] { return QOR_polygon_get_animation_frame(h); }, -1},
            {"attach", [&] { return QOR_polygon_attach_my_own_data(h, &data); }, 0},
            {"own data", [&] { return QOR_polygon_get_my_own_data(h); }, 0},
            {"bilinear", [&] { return QOR_polygon_set_bilinear_filtering(h, 1); }, 0},
        };
        for (const Case& c : cases)
            EXPECT_EQ(c.expected, c.call()) << c.name << " of handle " << h;
        EXPECT_EQ(0, f);
        EXPECT_EQ(0, b);
    }
    // From here the handle is good and the arrays are null, so a failure can come only from the
    // argument check.
    const int32_t p = Flat(g, kSquare);
    EXPECT_EQ(0, QOR_polygon_get_closest_point(p, nullptr));
    EXPECT_EQ(-1, QOR_polygon_is_point_inside_polygon(p, nullptr));
    EXPECT_EQ(0, QOR_polygon_attach_my_own_data(p, nullptr));
    EXPECT_EQ(0, QOR_polygon_check_intersection_with_line_segment(p, v3, v3, nullptr));
    QOR_engine_close();
}

TEST_F(PolygonApi, AnimationFrameSetWithinTheAnimationAndUpdatedByItsClock) {
    QTemporaryDir dir;
    QImage img(2, 2, QImage::Format_Indexed8);
    img.setColorCount(1);
    img.setColor(0, qRgb(9, 9, 9));
    img.fill(0);
    ASSERT_TRUE(img.save(dir.filePath("frame.bmp")));
    const int32_t bitmap = QOR_bitmap_load(dir.filePath("frame").toLocal8Bit().constData(), -1);
    ASSERT_NE(0, bitmap);
    const int32_t anim = QOR_animation_create("flag");
    // The same bitmap serves for all three frames, as the test looks at frame numbers and not at
    // pictures. Valid frames are 0 to 2.
    for (int k = 0; k < 3; ++k)
        ASSERT_EQ(1, QOR_animation_add_bitmap(anim, 1, bitmap, k));
    // The first frame lasts a million seconds, so the clock is on it whenever the test runs.
    QOR_animation_set_frame_time(anim, 0, 100000000);
    const int32_t p = Flat(group, kSquare);
    EXPECT_EQ(0, QOR_polygon_update_animation(p, 0)); // no animation fill
    QOR_polygon_set_animation(p, anim);
    // Frame 2 is the last one, and also differs from the frame the clock will choose, so the
    // update at the end has something to change.
    ASSERT_EQ(1, QOR_polygon_set_animation_frame(p, 2));
    EXPECT_EQ(2, QOR_polygon_get_animation_frame(p));
    EXPECT_EQ(0, QOR_polygon_set_animation_frame(p, 3));
    EXPECT_EQ(0, QOR_polygon_set_animation_frame(p, -1));
    // A refused frame number must leave the current one in place, neither clamped nor wrapped.
    EXPECT_EQ(2, QOR_polygon_get_animation_frame(p));
    EXPECT_EQ(0, QOR_polygon_update_animation(p, group)); // a group is not a camera
    // Camera 0 is accepted as "no camera", unlike the group's handle above. The clock then decides
    // the frame and replaces the one set by hand.
    ASSERT_EQ(1, QOR_polygon_update_animation(p, 0));
    EXPECT_EQ(0, QOR_polygon_get_animation_frame(p));
}
