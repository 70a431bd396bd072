/*
 * Checks how the contraction of an edge gets its cost and target from quadrics. Border constraints
 * add planes to the end points, the quadrics of both ends are summed into the edge's, and the
 * target is then sought either on the segment or anywhere in space. Prepare runs these passes over
 * a whole mesh. The narrower tests write point quadrics by hand and call EvaluateQuadricOfEdge
 * before a target method, since that is how a point's quadric reaches the edge.
 */
#include "SimpFixtures.h"

#include <cmath>

namespace {

// Fresh quadrics, borders and costs, as a fresh reduction computes them.
void Prepare(SurfSimpli& s, const SimpOptions& options) {
    // The options come first because the border pass decides by them which edges count. Costs come
    // last, since they are computed from the point quadrics and must see the face planes and
    // border constraints already in place.
    s.Options() = options;
    s.Cost().EvaluateQuadricsOfAllPts();
    s.Cost().EvaluateBorderEdges();
    s.Cost().EvaluateCostOfAllEdges();
}

// A quadric measuring the squared distance to the point m (weight 1).
SimpQuadric PointQuadric(const Vector3D& m) {
    SimpQuadric q;
    // |X - m|² expands to X·X - 2·m·X + m·m. The ten numbers are the upper triangle of the
    // symmetric matrix, row by row. Each off-diagonal entry counts twice in the product, hence
    // -m[0] and not -2·m[0].
    q.q = {1, 0, 0, -m[0], 1, 0, -m[1], 1, -m[2], m[0] * m[0] + m[1] * m[1] + m[2] * m[2]};
    return q;
}

} // namespace

// The planes around the edge are all z = 0, so the cost is 0 everywhere in the patch and neither
// target method finds a single minimum. The fallback tries the first end, finds cost 0 and stays
// there.
TEST(SimpQuadricCost, AnEdgeInsideAFlatPatchCostsNothingAndStaysAtItsFirstEnd) {
    for (const bool geomOnly : {false, true}) {
        SurfSimpli s;
        AddGrid(s, {});
        Prepare(s, {.ProcessGeomOnly = geomOnly});
        const int32_t e = EdgeAt(s.Mesh(), {1, 1, 0}, {2, 2, 0});
        ASSERT_NE(0, e);
        const SimpEdge& edge = s.Mesh().Edge(e);
        EXPECT_FALSE(edge.Border);
        EXPECT_EQ(0, edge.Cost) << geomOnly;
        EXPECT_EQ(s.Mesh().Pt(edge.PtA).Pos, edge.Target) << geomOnly;
    }
}

TEST(SimpQuadricCost, ABorderConstraintCostsFourSquaredDistancesPerEndPoint) {
    SurfSimpli s;
    AddFace(s, {0, 0, 0}, {1, 0, 0}, {1, 1, 0});
    const int32_t e = EdgeAt(s.Mesh(), {0, 0, 0}, {1, 0, 0});
    s.Cost().AddBorderQuadric(e);
    const SimpEdge edge = s.Mesh().Edge(e);
    for (const double h : {0.0, 0.5, -3.0}) {
        edge.Target = {0.25, h, 0};
        EXPECT_DOUBLE_EQ(8 * h * h, s.Cost().EvaluateCostOfEdge(e)) << h;
    }
    // Each end point carries the plane y = 0 with its coefficients doubled.
    EXPECT_EQ(4, s.Mesh().Pt(edge.PtA).Quadric(2, 2));
    EXPECT_EQ(4, s.Mesh().Pt(edge.PtB).Quadric(2, 2));
    EXPECT_EQ(0, s.Mesh().Pt(3).Quadric(2, 2));
}

TEST(SimpQuadricCost, OpenEdgesAreAlwaysBordersAndSeamsBitmapsAndColoursByOption) {
    const auto split = [](int i, int) { return i >= 1 ? 7 : 3; };
    const auto twoColours = [](int i, int) { return i >= 1 ? TriColor{255, 0, 0} : TriColor{0, 0, 255}; };
    const auto oneBitmap = [](int, int) { return 5; };
    const double lastBit = std::ldexp(1.0, -52);
    struct Case {
        const char* name;
        GridSpec grid;
        SimpOptions options;
        bool border;
    } const cases[] = {
        {"seam, no option", {.seamColumn = 1, .seamShift = 0.5}, {}, false},
        {"seam, protected", {.seamColumn = 1, .seamShift = 0.5}, {.ProtectTexSeams = true}, true},
        {"seam in the last bit", {.seamColumn = 1, .seamShift = lastBit}, {.ProtectTexSeams = true}, true},
        {"seam, geometry only",
         {.seamColumn = 1, .seamShift = 0.5},
         {.ProtectTexSeams = true, .ProcessGeomOnly = true},
         false},
        {"bitmaps, no option", {.bitmap = split}, {}, true},
        {"bitmaps, geometry only", {.bitmap = split}, {.ProcessGeomOnly = true}, false},
        {"colours, no option", {.color = twoColours}, {}, false},
        {"colours, protected", {.color = twoColours}, {.ProtectColorBndr = true}, true},
        {"colours, geometry only",
         {.color = twoColours},
         {.ProcessGeomOnly = true, .ProtectColorBndr = true},
         false},
        {"colours under a bitmap",
         {.bitmap = oneBitmap, .color = twoColours},
         {.ProtectColorBndr = true},
         false},
    };
    // A bitmap change counts without being asked for, while seams and colour changes need their
    // option. Geometry only drops all three, and a colour change does not count where the
    // triangles carry a bitmap. The open edge has a triangle on one side only and stays a border
    // in every case.
    for (const Case& c : cases) {
        SurfSimpli s;
        AddGrid(s, c.grid);
        Prepare(s, c.options);
        const SimpMesh& m = s.Mesh();
        const int32_t inner = EdgeAt(m, {1, 1, 0}, {1, 2, 0});
        const int32_t open = EdgeAt(m, {0, 0, 0}, {1, 0, 0});
        ASSERT_NE(0, inner);
        EXPECT_EQ(c.border, m.Edge(inner).Border) << c.name;
        EXPECT_TRUE(m.Edge(open).Border) << c.name;
        // An edge inside one patch is never constrained.
        EXPECT_FALSE(m.Edge(EdgeAt(m, {2, 1, 0}, {2, 2, 0})).Border) << c.name;
    }
}

// Only A is given a quadric, so the given point is the edge's minimum. For (5, 1, 0) the cost
// along the segment is (x - 5)² + 1, least at x = 5, which is cut back to the end at x = 1.
TEST(SimpQuadricCost, TheTargetOnTheEdgeIsClampedToItsEnds) {
    struct Case {
        Vector3D minimum;
        Vector3D target;
    } const cases[] = {
        {{0.25, 3, 0}, {0.25, 0, 0}}, // the foot of the minimum on the segment
        {{5, 1, 0}, {1, 0, 0}},       // beyond B
        {{-2, -1, 0}, {0, 0, 0}},     // before A
    };
    for (const Case& c : cases) {
        SurfSimpli s;
        AddFace(s, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
        const int32_t e = EdgeAt(s.Mesh(), {0, 0, 0}, {1, 0, 0});
        s.Mesh().Pt(s.Mesh().Edge(e).PtA).Quadric = PointQuadric(c.minimum);
        s.Cost().EvaluateQuadricOfEdge(e);
        s.Cost().EvaluateTargetOnEdge(e);
        EXPECT_EQ(c.target, s.Mesh().Edge(e).Target) << c.minimum[0];
    }
}

TEST(SimpQuadricCost, TheFreeTargetIsTheQuadricsMinimum) {
    SurfSimpli s;
    AddFace(s, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    const int32_t e = EdgeAt(s.Mesh(), {0, 0, 0}, {1, 0, 0});
    // The edge's quadric is the sum of these two. With equal weights its minimum lies half way
    // between the points, at ((0.5 + 1.5) / 2, (2 + 0) / 2, (-1 + 1) / 2) = (1, 1, 0), off the
    // edge.
    s.Mesh().Pt(1).Quadric = PointQuadric({0.5, 2, -1});
    s.Mesh().Pt(2).Quadric = PointQuadric({1.5, 0, 1});
    s.Cost().EvaluateQuadricOfEdge(e);
    s.Cost().EvaluateTargetGeomOnly(e);
    const Vector3D& t = s.Mesh().Edge(e).Target;
    EXPECT_DOUBLE_EQ(1, t[0]);
    EXPECT_DOUBLE_EQ(1, t[1]);
    EXPECT_DOUBLE_EQ(0, t[2]);
}

TEST(SimpQuadricCost, TheFallbackStaysAtAWithoutCostAndKeepsBOnATie) {
    // Quadrics with no quadratic part along the edge (Q(1,1) = 0 and D = 0), so both target
    // rules fall back to the end points; cost(x) = 2·q14·x + q44 along the edge.
    const auto linear = [](double q14, double q44) {
        SimpQuadric q;
        q.q[3] = q14;
        q.q[9] = q44;
        return q;
    };
    SimpQuadric plane;
    plane.AddPlane(0, 0, 1, 0); // the plane z = 0 holds the edge
    struct Case {
        const char* name;
        SimpQuadric quadric;
        Vector3D target;
    } const cases[] = {
        {"no cost at A, B never tried", plane, {0, 0, 0}},
        {"equal costs keep B", linear(0, 1), {1, 0, 0}},
        {"cheaper at A", linear(1, 1), {0, 0, 0}},
        {"cheaper at B", linear(-1, 3), {1, 0, 0}},
    };
    // The cost is q44 at A and 2·q14 + q44 at B: linear(1, 1) gives 1 and 3, linear(-1, 3) gives 3
    // and 1, and linear(0, 1) gives 1 twice, where B wins the tie. The plane costs 0 at both ends
    // too, but a zero at A ends the search before B is looked at.
    for (const Case& c : cases) {
        for (const bool geomOnly : {false, true}) {
            SurfSimpli s;
            AddFace(s, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
            const int32_t e = EdgeAt(s.Mesh(), {0, 0, 0}, {1, 0, 0});
            s.Mesh().Pt(1).Quadric = c.quadric;
            s.Cost().EvaluateQuadricOfEdge(e);
            if (geomOnly)
                s.Cost().EvaluateTargetGeomOnly(e);
            else
                s.Cost().EvaluateTargetOnEdge(e);
            EXPECT_EQ(c.target, s.Mesh().Edge(e).Target) << c.name << (geomOnly ? ", free" : ", on the edge");
        }
    }
}

TEST(SimpQuadricCost, TheFreeTargetFallsBackWhereItsEliminationFails) {
    // Q(1,1) is not zero, but a later divisor is, or a step overflows: the end points are tried.
    const auto planes = [](std::initializer_list<PlaneEquation> list) {
        SimpQuadric q;
        for (const PlaneEquation& p : list)
            q.AddPlane(p);
        return q;
    };
    SimpQuadric tiny;
    tiny.q = {1e-300, 0, 0, 1e10, 1, 0, 0, 1, 0, 0};
    struct Case {
        const char* name;
        SimpQuadric quadric;
        Vector3D target;
    } const cases[] = {
        // The planes x = 0.75 and y = 0 leave z free: the last divisor is zero; B costs less.
        {"singular in z", planes({{1, 0, 0, -0.75}, {0, 1, 0, 0}}), {1, 0, 0}},
        // The plane x = 0.75 alone: the second divisor is zero.
        {"singular in y", planes({{1, 0, 0, -0.75}}), {1, 0, 0}},
        // x = -1e10 / 1e-300 overflows; A costs nothing.
        {"overflowing x", tiny, {0, 0, 0}},
    };
    // With the plane x = 0.75 the ends cost 0.75² = 0.5625 and 0.25² = 0.0625, so B is taken. In
    // the last case the quotient is -1e310, beyond the double range of about 1.8e308, and an
    // infinite x must not become the target.
    for (const Case& c : cases) {
        SurfSimpli s;
        AddFace(s, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
        const int32_t e = EdgeAt(s.Mesh(), {0, 0, 0}, {1, 0, 0});
        s.Mesh().Pt(1).Quadric = c.quadric;
        s.Cost().EvaluateQuadricOfEdge(e);
        s.Cost().EvaluateTargetGeomOnly(e);
        EXPECT_EQ(c.target, s.Mesh().Edge(e).Target) << c.name;
    }
}

TEST(SimpQuadricCost, GetEdgCostAnswersMinusOneOutsideTheTable) {
    SurfSimpli s;
    AddGrid(s, {});
    Prepare(s, {});
    const SimpMesh& m = s.Mesh();
    const int32_t last = m.NumEdges();
    // Edges are numbered from 1, but entry 0 exists and answers 0, so the range that does not give
    // -1 runs from 0 to NumEdges.
    const int32_t cases[][2] = {{-1, -1}, {last + 1, -1}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c[1], s.GetEdgCost(c[0])) << c[0];
    s.Mesh().SetEdgeCost(3, 2.5);
    s.Mesh().InvalidateEdge(3);
    EXPECT_EQ(2.5, s.GetEdgCost(3));
}

TEST(SimpQuadricCost, BorderEdgesWithoutLengthOrOnALineAddNoConstraint) {
    SurfSimpli s;
    AddFace(s, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}); // corners on one line
    AddFace(s, {5, 0, 0}, {6, 0, 0}, {5, 1, 0});
    // Two points brought together, as contractions can leave them.
    s.Mesh().Pt(5).Pos = s.Mesh().Pt(4).Pos;
    // Neither face has a normal now: the first has its corners on one line, and moving point 5
    // onto point 4 leaves the second without area. A constraint needs a normal, so these edges
    // must be skipped without dividing by a length of zero.
    EXPECT_NO_THROW(Prepare(s, {}));
    for (int32_t p = 1; p <= 3; ++p)
        EXPECT_EQ(0, s.Mesh().Pt(p).Quadric(2, 2)) << p;
    // An edge is a border because it has one triangle, whether or not a constraint could be added,
    // so the flag is set even here.
    EXPECT_TRUE(s.Mesh().Edge(EdgeAt(s.Mesh(), {5, 0, 0}, {5, 1, 0})).Border);
    const int32_t e = EdgeAt(s.Mesh(), {5, 0, 0}, {5, 1, 0});
    EXPECT_NO_THROW(s.Cost().AddBorderQuadricToPt(4, s.Mesh().Tri(2).Edg1));
    EXPECT_TRUE(s.Mesh().Edge(e).Valid);
}
