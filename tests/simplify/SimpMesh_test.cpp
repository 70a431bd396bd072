/*
 * Checks the mesh records behind the simplifier: how added triangles become points, edges and
 * octant entries, and how they come back after a reduction. Records are numbered from 1 in
 * creation order, so the expected numbers follow from the order of the AddFace calls and of the
 * corners within them. The restore tests follow a fixed path: build, TakeMeshAsRead, reduce,
 * RestoreGeomFromCopy, then inspect or compare with a mesh that was never reduced. Several tests
 * repeat under both search forms, whose records must meet the same expectations.
 */
#include "SimpFixtures.h"

#include <cmath>
#include <limits>

// Octants 1 to 4 hold z at or above the centre and go round from x and y both not below it: 2 has
// x below, 3 has both below, 4 has y below. Octants 5 to 8 repeat that order for z below. With
// centre (1, 2, 3), the position (5, 1.5, 2) has only y and z below, which gives 4 + 4 = 8.
TEST(SimpMesh, FilesPositionsIntoOctantsWithTheCentreNotBelow) {
    SimpMesh mesh(SimpSearch::Literal);
    mesh.GroupCentre = {1, 2, 3};
    struct Case {
        double x, y, z;
        int32_t octant;
    } const cases[] = {
        {1, 2, 3, 1},   {0, 2, 3, 2}, {0, 1, 3, 3},   {1, 1, 3, 4},        {1, 2, 2.9, 5},
        {0.9, 2, 2, 6}, {0, 0, 0, 7}, {5, 1.5, 2, 8}, {1, 2.000001, 3, 1}, {0.999999, 2, 3, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.octant, mesh.OctantOf(c.x, c.y, c.z)) << c.x << "," << c.y << "," << c.z;
    // A triangle's corners land in the octant lists with their creation positions.
    mesh.AddTriangle(CornerAt({1, 2, 3}), CornerAt({0, 0, 0}), CornerAt({5, 1.5, 2}), {}, 0, 0, {});
    // The outer list counts from 0 while octants count from 1, so octant 1 is entry 0 and octant 8
    // is entry 7. PtIndex counts from 1, hence 3 for the third corner.
    EXPECT_EQ(1u, mesh.OctantLists()[0].size());
    EXPECT_EQ(1u, mesh.OctantLists()[6].size());
    EXPECT_EQ(3, mesh.OctantLists()[7][0].PtIndex);
}

TEST(SimpMesh, CornersAtExactlyTheSamePositionShareOnePoint) {
    for (const SimpSearch form : kBothForms) {
        SurfSimpli s(form);
        // The next double above 1 is the smallest possible gap on that side, so any tolerance in
        // the matching would merge this corner with point 2 and fail the test.
        const double apart = std::nextafter(1.0, 2.0);
        // Two triangles meeting at (1, 0, 0), a third one a bit apart; -0 is the same as 0.
        AddFace(s, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
        AddFace(s, {1, 0, 0}, {-0.0, 1, 0}, {1, 1, 0});
        AddFace(s, {apart, 0, 0}, {3, 0, 0}, {3, 1, 0});
        const SimpMesh& m = s.Mesh();
        // The first triangle makes points 1 to 3, the second reuses 2 and 3 and adds one, and the
        // third adds three: 3 + 1 + 3 = 7.
        EXPECT_EQ(7, m.NumPts()) << FormName(form);
        EXPECT_EQ(2, m.Tri(2).Pt1) << FormName(form);
        EXPECT_EQ(3, m.Tri(2).Pt2) << FormName(form);
        EXPECT_NE(2, m.Tri(3).Pt1) << FormName(form);
        ASSERT_EQ(2, m.Pt(2).Tris.Count());
        EXPECT_EQ(1, m.Pt(2).Tris.At(0));
        EXPECT_EQ(2, m.Pt(2).Tris.At(1));
        // A coordinate that is not a number matches nothing, not even itself.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        AddFace(s, {nan, 0, 0}, {nan, 0, 0}, {9, 9, 9});
        // Two points for the NaN corners and one for (9, 9, 9) raise the count from 7 to 10.
        EXPECT_EQ(10, s.Mesh().NumPts()) << FormName(form);
    }
}

TEST(SimpMesh, ASideMetAgainInTheOtherDirectionIsTheSameEdge) {
    for (const SimpSearch form : kBothForms) {
        SurfSimpli s(form);
        AddFace(s, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
        AddFace(s, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
        const SimpMesh& m = s.Mesh();
        // Two triangles have six sides, and the shared one is counted once.
        ASSERT_EQ(5, m.NumEdges()) << FormName(form);
        // Edge 2 is (2, 3) from the first triangle; the second meets it as (3, 2).
        const SimpConstEdge shared = m.Edge(2);
        EXPECT_EQ(2, shared.PtA);
        EXPECT_EQ(3, shared.PtB);
        EXPECT_EQ(2, shared.Tris.Count());
        // The second triangle has corners 2, 4, 3, so its third side runs from 3 back to 2 and
        // must reuse edge 2, which keeps the direction it was created with.
        EXPECT_EQ(2, m.Tri(2).Edg3);
        // Each point lists each of its edges once.
        EXPECT_EQ(3, m.Pt(2).Edges.Count());
        EXPECT_EQ(3, m.Pt(3).Edges.Count());
    }
}

TEST(SimpMesh, TheSameTriangleTwiceAndCoincidingCornersAreKeptAsTheyCome) {
    for (const SimpSearch form : kBothForms) {
        SurfSimpli s(form);
        AddFace(s, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
        AddFace(s, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
        const SimpMesh& m = s.Mesh();
        EXPECT_EQ(2, m.NumTris());
        EXPECT_EQ(3, m.NumEdges());
        // A repeated triangle adds no edges but is still listed, so each of the three edges holds
        // two entries.
        for (int32_t e = 1; e <= 3; ++e)
            EXPECT_EQ(2, m.Edge(e).Tris.Count()) << FormName(form) << " edge " << e;

        SurfSimpli c(form);
        AddFace(c, {0, 0, 0}, {0, 0, 0}, {1, 0, 0});
        const SimpMesh& k = c.Mesh();
        EXPECT_EQ(2, k.NumPts());
        // Corners 1 and 2 are both point 1, which therefore lists triangle 1 twice. The lists are
        // not freed of duplicates.
        ASSERT_EQ(2, k.Pt(1).Tris.Count());
        EXPECT_EQ(1, k.Pt(1).Tris.At(1));
        EXPECT_EQ(1, k.Edge(k.Tri(1).Edg1).PtA);
        EXPECT_EQ(1, k.Edge(k.Tri(1).Edg1).PtB);
        // The corners are points 1, 1, 2, so the second side (1, 2) and the third (2, 1) are one
        // edge, and that edge lists the triangle twice.
        EXPECT_EQ(k.Tri(1).Edg2, k.Tri(1).Edg3);
        EXPECT_EQ(2, k.Edge(k.Tri(1).Edg2).Tris.Count());
    }
}

TEST(SimpMesh, SharedPointsKeepTheLastCornersBrightnessAndNormalAndTrianglesTheirOwnCoordinates) {
    SurfSimpli s;
    s.AddTriangle(CornerAt({0, 0, 0}, {0.1, 0.2}, 5, {1, 0, 0}), CornerAt({1, 0, 0}), CornerAt({0, 1, 0}), {},
                  7, 3, {1, 2, 3});
    s.AddTriangle(CornerAt({0, 0, 0}, {0.7, 0.8}, 9, {0, 0, 1}), CornerAt({0, 1, 0}), CornerAt({-1, 0, 0}),
                  {}, 0, 4, {4, 5, 6});
    const SimpMesh& m = s.Mesh();
    EXPECT_EQ(9, m.Pt(1).Brightness);
    EXPECT_EQ(1, m.Pt(1).Normal[2]);
    EXPECT_EQ(0.1, m.Tri(1).U1);
    EXPECT_EQ(0.8, m.Tri(2).V1);
    EXPECT_EQ(7, m.Tri(1).Bitmap);
    EXPECT_EQ(4, m.Tri(2).Brightness);
    EXPECT_EQ(5, m.Tri(2).Color[1]);
    // The start values of -1 show which outputs the call writes: a coordinate for a point outside
    // the triangle must stay as it was.
    Point2D a{-1, -1}, b{-1, -1};
    m.GetTexCoordsOfEdgePts(2, 1, 2, a, b);
    EXPECT_EQ(0.7, a[0]);
    EXPECT_EQ(-1, b[0]); // point 2 is not a corner of triangle 2
}

TEST(SimpMesh, ResetEmptiesTheMeshAndKeepsTheCentreAndTheCopy) {
    for (const SimpSearch form : kBothForms) {
        SurfSimpli s(form);
        s.Mesh().GroupCentre = {4, 5, 6};
        AddTetrahedron(s);
        s.TakeMeshAsRead();
        s.Reset();
        EXPECT_EQ(0, s.Mesh().NumTris());
        EXPECT_EQ(5, s.Mesh().GroupCentre[1]);
        // The copy was taken before Reset, so its four triangles remain counted although the
        // working mesh is empty.
        EXPECT_EQ(4, s.Mesh().NumTrisCopy());
        EXPECT_EQ(-1, s.CandEdge());
        AddFace(s, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
        const SimpTriangle& t = s.Mesh().Tri(1);
        EXPECT_EQ(1, s.Mesh().NumTris());
        // Numbering starts again at 1 after Reset. An old point or edge still found by position
        // would show up here as a different number.
        EXPECT_EQ((std::array{1, 2, 3}), (std::array{t.Pt1, t.Pt2, t.Pt3})) << FormName(form);
        EXPECT_EQ((std::array{1, 2, 3}), (std::array{t.Edg1, t.Edg2, t.Edg3})) << FormName(form);
    }
}

TEST(SimpMesh, RestoringTheCopyMakesEveryRecordValidWithZeroCosts) {
    SurfSimpli s;
    AddGrid(s, {});
    s.TakeMeshAsRead();
    s.FreshSimplification = true;
    s.ReduceMesh(10, {});
    // Makes sure a reduction really took place, since otherwise the restore would have nothing to
    // undo.
    ASSERT_LE(s.CurTriCount(), 10);
    s.RestoreGeomFromCopy();
    const SimpMesh& m = s.Mesh();
    // 3 by 3 squares of two triangles each.
    EXPECT_EQ(18, m.NumTris());
    for (int32_t e = 1; e <= m.NumEdges(); ++e) {
        EXPECT_TRUE(m.Edge(e).Valid);
        EXPECT_EQ(0, m.Edge(e).Cost);
        EXPECT_FALSE(m.Edge(e).Border);
    }
    for (int32_t p = 1; p <= m.NumPts(); ++p) {
        EXPECT_TRUE(m.Pt(p).Valid);
        EXPECT_EQ(0, m.Pt(p).Quadric(4, 4));
    }
    EXPECT_EQ(1, m.Pt(2).Pos[0]);
}

TEST(SimpMesh, TheCopyRestoresTheMeshAsReadRecordForRecord) {
    // A grid with a seam, and triangles with coinciding corners and sides met twice, so that
    // lists hold entries twice.
    const auto build = [](SurfSimpli& s) {
        AddGrid(s, {.n = 3, .seamColumn = 1, .seamShift = 0.5});
        // Two equal corners give this triangle a zero normal and an edge from a point to itself.
        AddFace(s, {0, 0, 0}, {0, 0, 0}, {5, 5, 5});
        AddFace(s, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    };
    for (const SimpSearch form : kBothForms) {
        SurfSimpli fresh(form), s(form);
        build(fresh);
        build(s);
        s.TakeMeshAsRead();
        s.FreshSimplification = true;
        s.ReduceMesh(8, {.ProtectTexSeams = true});
        // The grid's 18 triangles and the two extra ones make 20, so fewer than 12 proves that
        // records were changed before the restore.
        ASSERT_LT(s.CurTriCount(), 12);
        s.RestoreGeomFromCopy();
        // Compared without validOnly, so costs, quadrics, border flags and the order of list
        // entries must match too.
        ExpectSameMesh(fresh.Mesh(), s.Mesh(), FormName(form));
        for (int32_t p = 1; p <= fresh.Mesh().NumPts(); ++p) {
            EXPECT_TRUE(fresh.Mesh().Pt(p).Tris == s.Mesh().PtCopy(p).Tris) << p;
            EXPECT_TRUE(fresh.Mesh().Pt(p).Edges == s.Mesh().PtCopy(p).Edges) << p;
        }
        // A copy of a mesh already reduced keeps its lists as they were.
        s.FreshSimplification = true;
        s.ReduceMesh(8, {});
        s.TakeMeshAsRead();
        // This has to be an object of its own, not a reference, because s is reduced and restored
        // again before the comparison.
        const SimpMesh taken = s.Mesh();
        s.ReduceMesh(3, {});
        s.RestoreGeomFromCopy();
        for (int32_t p = 1; p <= taken.NumPts(); ++p) {
            EXPECT_TRUE(taken.Pt(p).Tris == s.Mesh().Pt(p).Tris) << p;
            EXPECT_TRUE(taken.Pt(p).Edges == s.Mesh().Pt(p).Edges) << p;
        }
        for (int32_t e = 1; e <= taken.NumEdges(); ++e)
            EXPECT_TRUE(taken.Edge(e).Tris == s.Mesh().Edge(e).Tris) << e;
    }
}

TEST(SimpMesh, TextureCoordinatesComeBackAfterReductionsOfEitherKind) {
    // A geometry-only reduction leaves the texture coordinates as read, a textured one moves
    // them: restoring after either, in either order, gives the mesh as read.
    const auto build = [](SurfSimpli& s) {
        AddGrid(s, {.n = 4,
                    .height = [](double x, double y) { return 0.1 * x * y; },
                    .seamColumn = 2,
                    .seamShift = 0.5});
    };
    for (const SimpSearch form : kBothForms) {
        for (const bool geomFirst : {true, false}) {
            SurfSimpli fresh(form), s(form);
            build(fresh);
            build(s);
            s.TakeMeshAsRead();
            const SimpOptions geom{.ProcessGeomOnly = true}, textured{.ProtectTexSeams = true};
            // Both kinds run one after the other on the same simplifier, so anything the first
            // leaves behind shows up after the second.
            for (const SimpOptions& options :
                 geomFirst ? std::array{geom, textured} : std::array{textured, geom}) {
                s.FreshSimplification = true;
                s.ReduceMesh(10, options);
                ASSERT_LT(s.CurTriCount(), 32);
                s.RestoreGeomFromCopy();
                ExpectSameMesh(fresh.Mesh(), s.Mesh(), FormName(form));
            }
            // A triangle added after the copy was taken is no part of it.
            AddFace(s, {9, 9, 9}, {10, 9, 9}, {9, 10, 9},
                    {.uv = {Point2D{7, 7}, Point2D{8, 7}, Point2D{7, 8}}});
            // The mesh now has 33 triangles against 32 in the copy. The restore must drop the
            // extra triangle with its points and edges, as the comparison checks the record counts
            // first.
            s.FreshSimplification = true;
            s.ReduceMesh(10, geom);
            s.RestoreGeomFromCopy();
            ExpectSameMesh(fresh.Mesh(), s.Mesh(), FormName(form));
        }
    }
}

TEST(SimpMesh, OutputWalkGivesValidTrianglesWithCornerValues) {
    SurfSimpli s;
    s.AddTriangle(CornerAt({0, 0, 0}, {0.5, 0.25}, 7, {0, 0, 1}), CornerAt({1, 0, 0}), CornerAt({0, 1, 0}),
                  {}, 3, 2.5, {9, 8, 7});
    AddFace(s, {5, 0, 0}, {6, 0, 0}, {5, 1, 0});
    AddFace(s, {8, 0, 0}, {9, 0, 0}, {8, 1, 0});
    // Marked invalid by hand instead of by a reduction, so the walk has a known gap at triangle 2.
    s.Mesh().Tri(2).Valid = false;
    TriCorner c1{}, c2{}, c3{};
    int32_t bitmap = 0;
    double brightness = 0;
    TriColor color{};
    ASSERT_EQ(0, s.GetFirstTriangle(c1, c2, c3, bitmap, brightness, color));
    // A corner holds position, texture coordinates, brightness and normal, in that order. Its
    // brightness of 7 is separate from the triangle's own 2.5.
    EXPECT_EQ((TriCorner{0, 0, 0, 0.5, 0.25, 7, 0, 0, 1}), c1);
    EXPECT_EQ(3, bitmap);
    EXPECT_EQ(2.5, brightness);
    EXPECT_EQ(9, color[0]);
    ASSERT_EQ(0, s.GetNextTriangle(c1, c2, c3, bitmap, brightness, color));
    EXPECT_EQ(8, c1[0]);
    // The cursor is the number of the triangle just given, so it goes from 1 to 3 over the invalid
    // one.
    EXPECT_EQ(3, s.Mesh().OutTriCursor());
    EXPECT_EQ(-1, s.GetNextTriangle(c1, c2, c3, bitmap, brightness, color));
    // At the end the call returns -1, the cursor stands one past the last triangle, and the corner
    // keeps the values of the last triangle given.
    EXPECT_EQ(4, s.Mesh().OutTriCursor());
    EXPECT_EQ(8, c1[0]);
}
