#include "SimpFixtures.h"

namespace {

// An open edge A-B with its one triangle (A, B, T) and one more triangle (A, C, D) at A, on
// the plane z = 0 (edge 1 is A-B).
void AddEdgeWithOneNeighbour(SurfSimpli& s) {
    AddFace(s, {0, 0, 0}, {1, 0, 0}, {0.5, 1, 0});
    AddFace(s, {0, 0, 0}, {-1, 1, 0}, {-1, -1, 0});
}

// Edge A-B between triangles (A, B, C) and (B, A, D), whose end points also share the point X;
// each of the edges A-X and B-X carries `around` further triangles (edge 1 is A-B).
void AddLinkFixture(SurfSimpli& s, int around, bool open = false) {
    const Vector3D A{0, 0, 0}, B{1, 0, 0}, C{0.5, 1, 0}, D{0.5, -1, 0}, X{0.5, 0, 2};
    AddFace(s, A, B, C);
    if (!open)
        AddFace(s, B, A, D);
    AddFace(s, A, X, {0, 1, 2});
    AddFace(s, B, X, {1, 1, 2});
    if (around == 2) {
        AddFace(s, X, A, {0, -1, 2});
        AddFace(s, X, B, {1, -1, 2});
    }
}

// Every edge at the given cost, with its target at its first end.
void SetAllCosts(SurfSimpli& s, double cost) {
    for (int32_t e = 1; e <= s.Mesh().NumEdges(); ++e) {
        s.Mesh().SetEdgeCost(e, cost);
        s.Mesh().Edge(e).Target = s.Mesh().Pt(s.Mesh().Edge(e).PtA).Pos;
    }
}

} // namespace

TEST(SimpCandidateSearch, TheLowerIndexWinsATieAndTheNextIsTriedAfterARejection) {
    for (const SimpSearch form : kBothForms) {
        SurfSimpli s(form);
        AddGrid(s, {});
        s.Mesh().QueueAllEdges();
        SetAllCosts(s, 5);
        const int32_t a = EdgeAt(s.Mesh(), {1, 1, 0}, {2, 2, 0});
        const int32_t b = EdgeAt(s.Mesh(), {2, 1, 0}, {2, 2, 0});
        const int32_t first = std::min(a, b), second = std::max(a, b);
        s.Mesh().SetEdgeCost(second, 1);
        s.Mesh().SetEdgeCost(first, 1);
        s.Search().CandCost = -1e21;
        EXPECT_EQ(first, s.Search().FindCandidateEdge(0)) << FormName(form);
        EXPECT_EQ(1, s.CandCost());
        // Sent far across the grid, the first one turns its neighbours over and is set aside.
        s.Mesh().Edge(first).Target = {-50, 30, 0};
        s.Search().CandCost = -1e21;
        EXPECT_EQ(second, s.Search().FindCandidateEdge(0)) << FormName(form);
        // The search puts the rejected edge back: it is found again once it passes.
        s.Mesh().Edge(first).Target = s.Mesh().Pt(s.Mesh().Edge(first).PtA).Pos;
        s.Search().CandCost = -1e21;
        EXPECT_EQ(first, s.Search().FindCandidateEdge(0)) << FormName(form);
        // PrevEdge sits out the first scan.
        s.Search().CandCost = -1e21;
        EXPECT_EQ(second, s.Search().FindCandidateEdge(first)) << FormName(form);
    }
}

TEST(SimpCandidateSearch, CostsFromTheCeilingUpAndNaNAreNeverChosen) {
    for (const SimpSearch form : kBothForms) {
        SurfSimpli s(form);
        AddGrid(s, {.n = 1});
        s.Mesh().QueueAllEdges();
        SetAllCosts(s, 1e32);
        s.Search().CandCost = -1e21;
        EXPECT_EQ(-1, s.Search().FindCandidateEdge(0)) << FormName(form);
        EXPECT_EQ(-1e21, s.CandCost());
        s.Mesh().SetEdgeCost(2, std::nan(""));
        s.Mesh().SetEdgeCost(4, std::nextafter(1e32, 0.0));
        EXPECT_EQ(4, s.Search().FindCandidateEdge(0)) << FormName(form);
        // Below the lower bound, or invalid: not taken either.
        s.Search().CandCost = 1e32;
        EXPECT_EQ(-1, s.Search().FindCandidateEdge(0)) << FormName(form);
        s.Mesh().InvalidateEdge(4);
        s.Search().CandCost = -1e21;
        EXPECT_EQ(-1, s.Search().FindCandidateEdge(0)) << FormName(form);
    }
}

TEST(SimpCandidateSearch, ARemainingTriangleWithCornersOnOneLineRejectsTheEdge) {
    struct Case {
        Vector3D target;
        bool rejected;
    } const cases[] = {
        {{-1, 0, 0}, true},         // onto the line x = -1 through C and D
        {{-1 + 1e-9, 0, 0}, false}, // tiny but not zero
        {{0.25, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SurfSimpli s;
        AddEdgeWithOneNeighbour(s);
        s.Mesh().Edge(1).Target = c.target;
        EXPECT_EQ(c.rejected, s.Search().CheckDegenerateTris(1)) << c.target[0];
    }
}

TEST(SimpCandidateSearch, ATriangleTurnedByMoreThanNinetyDegreesRejectsTheEdge) {
    struct Case {
        Vector3D target;
        bool rejected;
    } const cases[] = {
        {{-1, 0, 1}, false},   // exactly 90 degrees
        {{-1.5, 0, 1}, true},  // beyond
        {{-0.5, 0, 1}, false}, // less
        {{-2, 0, 0}, true},    // turned over
    };
    for (const Case& c : cases) {
        SurfSimpli s;
        AddEdgeWithOneNeighbour(s);
        s.Mesh().Edge(1).Target = c.target;
        EXPECT_EQ(c.rejected, s.Search().CheckNormalFlip(1)) << c.target[0];
    }
}

TEST(SimpCandidateSearch, TheEdgesOwnTrianglesAreNeverTested) {
    SurfSimpli s;
    AddFace(s, {0, 0, 0}, {1, 0, 0}, {0.5, 1, 0});
    s.Mesh().Edge(1).Target = {7, 7, 7};
    EXPECT_FALSE(s.Search().CheckDegenerateTris(1));
    EXPECT_FALSE(s.Search().CheckNormalFlip(1));
}

TEST(SimpCandidateSearch, TheLinkTestCountsTheTrianglesAroundSharedThirdPoints) {
    struct Case {
        const char* name;
        int around;
        bool open;
        bool accepted;
    } const cases[] = {
        {"one triangle on each edge to X: 2", 1, false, true},
        {"two triangles on each edge to X: 4", 2, false, false},
        {"an open edge passes whatever is around", 2, true, true},
    };
    for (const SimpSearch form : kBothForms) {
        for (const Case& c : cases) {
            SurfSimpli s(form);
            AddLinkFixture(s, c.around, c.open);
            EXPECT_EQ(c.accepted, s.Search().CheckLinkCondition(1)) << c.name << ", " << FormName(form);
        }
        SurfSimpli t(form);
        AddTetrahedron(t);
        for (int32_t e = 1; e <= t.Mesh().NumEdges(); ++e)
            EXPECT_TRUE(t.Search().CheckLinkCondition(e))
                << "tetrahedron edge " << e << ", " << FormName(form);
    }
}
