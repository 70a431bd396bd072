/*
 * Checks extruding and bevelling on real engine polygons, mostly by comparing point positions
 * before and after. ExtrudeSelPols builds side polygons along the outline of the selection and
 * leaves them, with the common normal, for the later calls to use. MoveExtrudedPts then sets the
 * distance along that normal, and BevelSelPols scales the selection about its centre. Distances
 * and factors are totals measured from the start of the gesture, so repeated calls do not add up.
 */
#include "app/MsgBox.h"
#include "modelling/mdlExtrude.h"
#include "scene/Selection.h"
#include "tests/modelling/ModellingFixture.h"

namespace {

class ExtrudeTest : public ModellingFixture {};

// A unit square in z = 0, facing +z or -z by its winding.
const std::vector<Vector3D> kSquare{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

TEST_F(ExtrudeTest, OneQuadGetsFourSidesInItsPointOrderLiftedByTheSeed) {
    const int32_t quad = AddPolygon(kSquare);
    Select({quad});
    const int32_t before = PolygonCount();
    ASSERT_TRUE(ExtrudeSelPols());
    ASSERT_EQ(4, NumExtrudedSidePols());
    EXPECT_EQ(before + 4, PolygonCount());
    const Vector3D n = ExtrudeNormal();
    for (int32_t i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        // The list of sides is filled from index 1, so it is read with i as it stands.
        const int32_t side = ExtrudedSidePols()[static_cast<size_t>(i)];
        EXPECT_EQ(QStringLiteral("Extruded Pol"), GetEntityName(side));
        EXPECT_EQ(world->cube, QOR_polygon_get_group(side));
        const std::vector<Vector3D> pts = Points(side);
        ASSERT_EQ(4u, pts.size());
        const Vector3D& a = kSquare[static_cast<size_t>(i - 1)];
        // The modulo closes the outline: side 4 runs from corner 3 back to corner 0.
        const Vector3D& b = kSquare[static_cast<size_t>(i % 4)];
        ExpectNear(a, pts[0]);
        ExpectNear(b, pts[1]);
        // The far points are the near ones moved 1e-6 along the normal, in reverse order so that
        // the side runs round as a quad. This small lift gives the side an area, and so a normal,
        // before any drag.
        ExpectNear({b[0] + n[0] * 1e-6, b[1] + n[1] * 1e-6, b[2] + n[2] * 1e-6}, pts[2], 1e-12);
        ExpectNear({a[0] + n[0] * 1e-6, a[1] + n[1] * 1e-6, a[2] + n[2] * 1e-6}, pts[3], 1e-12);
        // The side's normal points away from the selection's centre.
        const Vector3D out = Normal(QOR_polygon_get_first_point(side));
        // From the square's centre to the middle of the edge: the bottom edge gives (0, -0.5), so
        // its side must face towards -y.
        const Vector3D mid{(a[0] + b[0]) / 2 - 0.5, (a[1] + b[1]) / 2 - 0.5, 0};
        EXPECT_GT(out[0] * mid[0] + out[1] * mid[1], 0);
    }
    // The quad itself is lifted.
    for (const Vector3D& p : Points(quad))
        EXPECT_NEAR(n[2] * 1e-6, p[2], 1e-12);
}

TEST_F(ExtrudeTest, AnEdgeTwoSelectedPolygonsShareGetsNoSideWhicheverWayTheyRunIt) {
    struct Case {
        const char* name;
        std::vector<Vector3D> second;
        size_t outline;
    };
    // The first square runs its right edge from (1,0) to (1,1).
    const Case cases[] = {
        {"opposite direction", {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}}, 6},
        {"same direction", {{1, 0, 0}, {1, 1, 0}, {2, 1, 0}, {2, 0, 0}}, 6},
        {"within 1e-9", {{1 + 5e-10, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1 - 5e-10, 0}}, 6},
        {"just apart", {{1 + 2e-9, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1 + 2e-9, 1, 0}}, 8},
    };
    // Polygons of earlier cases remain in the world; the outline comes from the list that is
    // passed in.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t first = AddPolygon(kSquare);
        const int32_t second = AddPolygon(c.second);
        // Element 0 is a filler: entries count from 1, and the count passed beside the list leaves
        // it out.
        const std::array<int32_t, 3> list{0, first, second};
        // Two squares have 8 edges, and a shared edge drops out of both, leaving 6. Points 5e-10
        // apart still match, while at 2e-9 they do not and all 8 remain.
        const std::vector<OutlineEdge> outline = CollectOutlineEdges(list, 2);
        EXPECT_EQ(c.outline, outline.size());
        // The first square's three other edges come first, in its order.
        ASSERT_GE(outline.size(), 3u);
        const int32_t p1 = QOR_polygon_get_first_point(first);
        EXPECT_EQ(p1, outline[0].Pt1);
    }
}

TEST_F(ExtrudeTest, NormalsThatCancelSayWhyAndBuildOrMoveNothing) {
    ScopedMsgBoxAnswers answers({vbOK});
    // These two faces look in opposite directions, so their normals add up to zero and give no
    // direction to extrude in.
    Select({world->faces[0], world->faces[1]});
    const std::vector<Vector3D> top = Points(world->faces[0]);
    const int32_t before = PolygonCount();
    EXPECT_FALSE(ExtrudeSelPols());
    ASSERT_EQ(1u, answers.Requests().size());
    EXPECT_EQ(gStr[154], answers.Requests()[0].prompt);
    EXPECT_EQ(before, PolygonCount());
    // After a refused extrusion a drag must find nothing to move.
    MoveExtrudedPts(5);
    EXPECT_EQ(top, Points(world->faces[0]));
}

TEST_F(ExtrudeTest, TheDistanceIsTheGesturesTotalFromTheLiftedPlace) {
    const int32_t quad = AddPolygon(kSquare);
    Select({quad});
    ASSERT_TRUE(ExtrudeSelPols());
    // The selection is told of the new sides before the drag goes on.
    Sel().WorldMoved(Selection::Moved::GroupParts);
    const double lifted = Points(quad)[0][2];
    const double nz = ExtrudeNormal()[2];
    // 50 followed by 20 must end at 20, not 70.
    MoveExtrudedPts(50);
    MoveExtrudedPts(20);
    for (const Vector3D& p : Points(quad))
        EXPECT_NEAR(lifted + 20 * nz, p[2], 1e-9);
    // The sides' far points follow; their near points stay.
    const std::vector<Vector3D> side = Points(ExtrudedSidePols()[1]);
    EXPECT_NEAR(0, side[0][2], 1e-12);
    EXPECT_NEAR(lifted + 20 * nz, side[2][2], 1e-9);
    // Distance 0 leads back to the lifted place, 1e-6 off the square's own plane, and not to z =
    // 0.
    MoveExtrudedPts(0);
    for (const Vector3D& p : Points(quad))
        EXPECT_NEAR(lifted, p[2], 1e-12);
}

TEST_F(ExtrudeTest, BevelFactorsAreTotalsAndNeverReachZero) {
    const int32_t quad = AddPolygon(kSquare);
    Select({quad});
    const std::vector<Vector3D> start = Points(quad);
    // Starts a new gesture, from which the factors below are counted.
    ResetBevelFactor();
    // Half size about the centre (0.5, 0.5) takes the corner (0, 0) to (0.25, 0.25).
    BevelSelPols(0.5);
    ExpectNear({0.25, 0.25, 0}, Points(quad)[0]);
    BevelSelPols(1.0);
    for (size_t i = 0; i < start.size(); ++i)
        ExpectNear(start[i], Points(quad)[i]);
    // 0 stops at the smallest step: the corners stay apart and come back.
    BevelSelPols(0);
    // A true 0 would put the four corners on the centre, and no later factor could part them
    // again.
    ExpectNear({0.5 - 0.5 * kMinBevelFactor, 0.5 - 0.5 * kMinBevelFactor, 0}, Points(quad)[0]);
    BevelSelPols(1.0);
    for (size_t i = 0; i < start.size(); ++i)
        ExpectNear(start[i], Points(quad)[i]);
}

TEST_F(ExtrudeTest, ABevelRenormalsOnlyTheLastSidesStillInTheGroup) {
    const int32_t quad = AddPolygon(kSquare);
    Select({quad});
    ASSERT_TRUE(ExtrudeSelPols());
    Sel().WorldMoved(Selection::Moved::GroupParts);
    // Gives the sides a real height before their planes are compared.
    MoveExtrudedPts(1);
    const int32_t gone = ExtrudedSidePols()[1];
    const int32_t kept = ExtrudedSidePols()[2];
    // Takes one side out of its group while the extrusion's list still names it.
    QOR_polygon_set_group(gone, 0);
    // Not of unit length, so it cannot be mistaken for a computed normal.
    const double marker[3] = {7, 7, 7};
    for (const int32_t s : {gone, kept})
        for (int32_t pt = QOR_polygon_get_first_point(s); pt != 0; pt = QOR_point_get_next_point(pt))
            QOR_point_set_normal(pt, marker);
    ResetBevelFactor();
    BevelSelPols(1.5);
    EXPECT_EQ((Vector3D{7, 7, 7}), Normal(QOR_polygon_get_first_point(gone)));
    double plane[4] = {};
    QOR_polygon_get_plane(kept, plane);
    ExpectNear({plane[0], plane[1], plane[2]}, Normal(QOR_polygon_get_first_point(kept)), kNormalTolerance);
}

} // namespace
