/*
 * Contracts single edges of small hand-built meshes and checks what is left. Each test adds faces,
 * lets Prepare work out quadrics, border marks and costs, and then picks an edge, often giving it
 * a target of its own. ContractEdge moves the edge's PtA to that target, drops PtB and returns how
 * many triangles went. The tests then read the same mesh for validity flags, planes and corner
 * coordinates, and the contraction for its affected points and edges. The parts share one mesh and
 * one set of options, so changes made after construction take effect.
 */
#include "SimpFixtures.h"

namespace {

// The simplifier's parts put together by hand, so that the captions a contraction asks for
// can be seen.
struct ContractionParts {
    explicit ContractionParts(SimpSearch form = SimpSearch::Fast) : mesh(form) {}
    SimpOptions options;
    SimpMesh mesh;
    SimpPointSelection selection;
    SimpQuadricCost cost{mesh, options};
    std::vector<int32_t> captions;
    // Members are built in the order they are declared, so everything passed in here must stay
    // above this line. The callback holds this: a copied ContractionParts would still log into the
    // original's captions.
    SimpContraction contraction{mesh, options, cost, selection,
                                [this](int32_t entry) { captions.push_back(entry); }};

    // Call this once the faces are in. Tests that need a particular target set it afterwards.
    void Prepare() {
        cost.EvaluateQuadricsOfAllPts();
        cost.EvaluateBorderEdges();
        cost.EvaluateCostOfAllEdges();
    }
    // The corner coordinates of point p in every valid triangle that has it.
    std::vector<Point2D> CornerCoords(int32_t p) const {
        std::vector<Point2D> out;
        for (int32_t t = 1; t <= mesh.NumTris(); ++t) {
            if (!mesh.Tri(t).Valid)
                continue;
            // GetTexCoordsOfPt leaves c alone when p is not a corner of the triangle, so a first
            // coordinate still at -99 means there is nothing to collect. Real coordinates must
            // therefore never be -99.
            Point2D c{-99, -99};
            mesh.GetTexCoordsOfPt(t, p, c);
            if (c[0] != -99)
                out.push_back(c);
        }
        return out;
    }
};

} // namespace

TEST(SimpContraction, AnInvalidEdgeChangesNothing) {
    ContractionParts k;
    AddGrid(k.mesh, {});
    k.Prepare();
    k.mesh.InvalidateEdge(5);
    // Copied after the edge is made invalid, so any difference comes from ContractEdge alone.
    const SimpMesh before = k.mesh;
    EXPECT_EQ(0, k.contraction.ContractEdge(5));
    ExpectSameMesh(before, k.mesh);
}

TEST(SimpContraction, AnOpenEdgeRemovesItsOneTriangle) {
    for (const SimpSearch form : kBothForms) {
        ContractionParts k(form);
        AddGrid(k.mesh, {.n = 2});
        k.Prepare();
        const int32_t e = EdgeAt(k.mesh, {0, 0, 0}, {1, 0, 0});
        EXPECT_EQ(1, k.contraction.ContractEdge(e)) << FormName(form);
        // Two by two squares make 8 triangles and one goes. Removed triangles keep their slot with
        // Valid off, so NumTris alone would not show the loss.
        EXPECT_EQ(7, [&] {
            int n = 0;
            for (int32_t t = 1; t <= k.mesh.NumTris(); ++t)
                n += k.mesh.Tri(t).Valid;
            return n;
        }());
        ExpectConsistent(k.mesh);
    }
}

TEST(SimpContraction, AnInteriorEdgeMergesTheSidesAndRedirectsTheNeighbours) {
    for (const SimpSearch form : kBothForms) {
        ContractionParts k(form);
        AddGrid(k.mesh, {});
        k.Prepare();
        const int32_t e = EdgeAt(k.mesh, {1, 1, 0}, {2, 2, 0});
        // PtA survives and PtB is removed; the checks below depend on this order.
        const int32_t S = k.mesh.Edge(e).PtA;
        const int32_t R = k.mesh.Edge(e).PtB;
        k.mesh.Edge(e).Target = {1.5, 1.5, 0};
        // The dropped side of the first triangle is marked: its mark passes to the kept side.
        const SimpTriangle& first = k.mesh.Tri(k.mesh.Edge(e).Tris.At(0));
        std::vector<int32_t> sides;
        // Leaves the triangle's two other sides in their stored order: the first is kept, the
        // second is merged into it.
        for (const int32_t side : {first.Edg1, first.Edg2, first.Edg3})
            if (side != e)
                sides.push_back(side);
        k.mesh.Edge(sides[1]).Border = true;
        // If the kept side were marked already, finding the mark on it later would prove nothing.
        ASSERT_FALSE(k.mesh.Edge(sides[0]).Border);

        EXPECT_EQ(2, k.contraction.ContractEdge(e)) << FormName(form);
        EXPECT_EQ((Vector3D{1.5, 1.5, 0}), k.mesh.Pt(S).Pos);
        EXPECT_FALSE(k.mesh.Pt(R).Valid);
        EXPECT_FALSE(k.mesh.Edge(e).Valid);
        EXPECT_FALSE(k.mesh.Edge(sides[1]).Valid);
        EXPECT_TRUE(k.mesh.Edge(sides[0]).Border);
        ExpectConsistent(k.mesh);
        // The survivor and its eight neighbours were rebuilt, and every edge around them.
        EXPECT_EQ(9u, k.contraction.AffectedPts().size());
        const auto& affected = k.contraction.AffectedEdges();
        for (const int32_t p : k.contraction.AffectedPts()) {
            for (const int32_t side : k.mesh.Pt(p).Edges) {
                // A point's lists may still name edges and triangles that have been removed, so
                // both loops check Valid first.
                if (k.mesh.Edge(side).Valid) {
                    EXPECT_NE(affected.end(), std::find(affected.begin(), affected.end(), side));
                }
            }
        }
        // The survivor's triangles have unit planes through their corners again.
        for (const int32_t t : k.mesh.Pt(S).Tris) {
            if (!k.mesh.Tri(t).Valid)
                continue;
            EXPECT_NEAR(0, DistanceToPlane(k.mesh.Pt(S).Pos, k.mesh.Tri(t).Plane), 1e-12);
            // The grid and the target lie at z = 0, so the unit normal is along z; its sign
            // depends on the winding and is ignored.
            EXPECT_NEAR(1, std::abs(k.mesh.Tri(t).Plane[2]), 1e-12);
        }
    }
}

TEST(SimpContraction, TextureCoordinatesFollowTheTargetAcrossBothTriangles) {
    struct Case {
        const char* name;
        // How far the target lies from the survivor (0) towards the removed point (1).
        double f;
        bool geomOnly;
    } const cases[] = {
        {"target at the survivor", 0, false}, {"target half way", 0.5, false}, {"geometry only", 0.5, true}};
    for (const Case& c : cases) {
        ContractionParts k;
        k.options.ProcessGeomOnly = c.geomOnly;
        AddGrid(k.mesh, {}); // texture coordinates (x, y)
        k.Prepare();
        const int32_t e = EdgeAt(k.mesh, {1, 1, 0}, {2, 2, 0});
        const int32_t S = k.mesh.Edge(e).PtA;
        const int32_t R = k.mesh.Edge(e).PtB;
        const Vector3D s = k.mesh.Pt(S).Pos, r = k.mesh.Pt(R).Pos;
        const Vector3D target{s[0] + c.f * (r[0] - s[0]), s[1] + c.f * (r[1] - s[1]), 0};
        k.mesh.Edge(e).Target = target;
        k.contraction.ContractEdge(e);
        // Because the grid's texture coordinates equal x and y, interpolating along the edge must
        // give the target's own x and y: half way between (1, 1) and (2, 2) is (1.5, 1.5). With
        // geometry only, the survivor's corners keep their old values although the point moves.
        const Point2D expected = c.geomOnly ? Point2D{s[0], s[1]} : Point2D{target[0], target[1]};
        for (const Point2D& uv : k.CornerCoords(S)) {
            if (c.geomOnly && uv == Point2D{r[0], r[1]})
                continue; // R's former corners keep R's coordinates
            EXPECT_NEAR(expected[0], uv[0], 1e-12) << c.name;
            EXPECT_NEAR(expected[1], uv[1], 1e-12) << c.name;
        }
        EXPECT_TRUE(k.captions.empty()) << c.name;
    }
}

TEST(SimpContraction, TextureCoordinatesStayWhenTheEndsCoincideOrNoTriangleIsLeftOnTheEdge) {
    for (const bool coincide : {true, false}) {
        ContractionParts k;
        AddGrid(k.mesh, {});
        k.Prepare();
        const int32_t e = EdgeAt(k.mesh, {1, 1, 0}, {2, 2, 0});
        const int32_t S = k.mesh.Edge(e).PtA;
        const int32_t R = k.mesh.Edge(e).PtB;
        if (coincide) {
            // An edge of no length has no ratio to interpolate by.
            k.mesh.Pt(R).Pos = k.mesh.Pt(S).Pos;
        } else {
            // Both triangles of the edge already gone: none is read for coordinates.
            k.mesh.Tri(k.mesh.Edge(e).Tris.At(0)).Valid = false;
            k.mesh.Tri(k.mesh.Edge(e).Tris.At(1)).Valid = false;
        }
        // Read after the flags are changed, since CornerCoords skips invalid triangles.
        const auto before = k.CornerCoords(R);
        // Called directly, not through ContractEdge, so that only the coordinate step runs and R
        // still has its corners to compare.
        k.contraction.EvaluateTexCoordsOfAffectedTris(e, {1.5, 1.5, 0}, S, R);
        EXPECT_EQ(before, k.CornerCoords(R)) << coincide;
    }
}

TEST(SimpContraction, EqualCoordinatesAtBothEndsAndALineTriangleAreReported) {
    ContractionParts k;
    // One square whose four corners all carry (0, 0), and a triangle at A that the target puts
    // on one line.
    AddFace(k.mesh, {0, 0, 0}, {1, 0, 0}, {0.5, 1, 0});
    AddFace(k.mesh, {0, 0, 0}, {-1, 1, 0}, {-1, -1, 0});
    k.Prepare();
    // Moves A to x = -1, the line through this triangle's other two corners, so it loses its area.
    k.mesh.Edge(1).Target = {-1, 0, 0};
    const PlaneEquation plane = k.mesh.Tri(2).Plane;
    EXPECT_EQ(1, k.contraction.ContractEdge(1));
    EXPECT_EQ((std::vector<int32_t>{3, 4}), k.captions);
    // A triangle on one line has no normal to compute, so it must keep the plane it had before.
    EXPECT_EQ(plane, k.mesh.Tri(2).Plane);
}
