// Stepping through the working mesh, the debug views drawn over the preview, and the stop
// request a closing dialog makes of a running reduction.
#include "SimpEngineFixture.h"
#include "math/AppError.h"
#include "tests/scene/OverlayRecorder.h"

#include <QObject>
#include <QRgb>

namespace {

// A tetrahedron with its third triangle, one of its edges and one of its points removed by hand,
// so that every kind has an invalid element between valid ones.
class SurfSimpliNavigation : public ::testing::Test {
protected:
    void SetUp() override {
        AddTetrahedron(s);
        s.TakeMeshAsRead();
        s.Mesh().Tri(3).Valid = false;
        s.Mesh().Edge(2).Valid = false;
        s.Mesh().Pt(2).Valid = false;
    }
    SurfSimpli s;
};

TEST_F(SurfSimpliNavigation, CursorsStepOverInvalidElementsAndStayAtTheirEnds) {
    struct Kind {
        const char* name;
        std::function<int32_t()> next, prev, cursor;
        int32_t count;
    };
    const Kind kinds[] = {
        {"triangles", [&] { return s.GetNextValidTri(); }, [&] { return s.GetPrevValidTri(); },
         [&] { return s.CurValidTri(); }, s.Mesh().NumTris()},
        {"edges", [&] { return s.GetNextValidEdge(); }, [&] { return s.GetPrevValidEdge(); },
         [&] { return s.CurValidEdge(); }, s.Mesh().NumEdges()},
        {"points", [&] { return s.GetNextValidPt(); }, [&] { return s.GetPrevValidPt(); },
         [&] { return s.CurValidPt(); }, s.Mesh().NumPts()},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        // Nothing before the first element.
        EXPECT_EQ(0, k.prev());
        EXPECT_EQ(0, k.cursor());
        std::vector<int32_t> forwards;
        for (int32_t i = k.next(); i != 0; i = k.next())
            forwards.push_back(i);
        std::vector<int32_t> expected;
        for (int32_t i = 1; i <= k.count; ++i)
            if (!(std::string(k.name) == "triangles" && i == 3) &&
                !(std::string(k.name) != "triangles" && i == 2))
                expected.push_back(i);
        EXPECT_EQ(expected, forwards);
        // At the end the cursor stays on the last valid element, so a step back gives the one before.
        EXPECT_EQ(expected.back(), k.cursor());
        EXPECT_EQ(0, k.next());
        EXPECT_EQ(expected[expected.size() - 2], k.prev());
        while (k.prev() != 0) {
        }
        EXPECT_EQ(1, k.cursor());
        EXPECT_EQ(0, k.prev());
        EXPECT_EQ(1, k.cursor());
    }
    s.Reset();
    EXPECT_EQ(0, s.CurValidTri());
    EXPECT_EQ(0, s.CurValidEdge());
    EXPECT_EQ(0, s.CurValidPt());
}

// A flat square of two triangles at z = 0, seen top-down through the recorder's projection.
class SurfSimpliDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        AddFace(s, {0, 0, 0}, {4, 0, 0}, {4, 4, 0});
        AddFace(s, {0, 0, 0}, {4, 4, 0}, {0, 4, 0});
        s.TakeMeshAsRead();
    }
    // The colour of a pixel of the picture.
    static QRgb At(OverlayRecorder& r, int x, int y) { return r.Picture().pixel(x, y); }

    SurfSimpli s;
    QObject area;
};

TEST_F(SurfSimpliDrawing, NothingIsDrawnOrProjectedWithoutAPaintableArea) {
    OverlayRecorder r;
    s.DisplayTriAndAssEdges(1);
    s.DisplayEdgeAndAssTris(1);
    s.DisplayPtAssEdgsAndAssTris(1);
    s.DrawAllBorderEdges();
    s.DisplayMinCostEdge();
    EXPECT_TRUE(r.points.empty());
    EXPECT_EQ(0, r.LitCount());
}

TEST_F(SurfSimpliDrawing, EachViewDrawsInItsColour) {
    s.SetPaintableAreaDC(&area);
    // Edge 1 runs from (0,0) to (4,0): pixels (100,100) to (140,100).
    struct Case {
        const char* view;
        std::function<void()> draw;
        int x, y;
        QRgb colour;
    };
    const Case cases[] = {
        {"triangle outline", [&] { s.DisplayTri(1); }, 140, 80, qRgb(0, 255, 0)},
        {"edge", [&] { s.DisplayEdge(1, false); }, 120, 100, qRgb(255, 0, 0)},
        {"constrained edge", [&] { s.DisplayEdge(1, true); }, 120, 100, qRgb(0, 0, 255)},
        {"point", [&] { s.DisplayPoint(1); }, 97, 100, qRgb(0, 0, 255)},
        {"edge view ends with the target",
         [&] {
             s.Mesh().Edge(1).Target = {2, -2, 0};
             s.DisplayEdgeAndAssTris(1);
         },
         116, 120, qRgb(255, 255, 0)},
        {"border edges in blue",
         [&] {
             s.Mesh().Edge(1).Border = true;
             s.DrawAllBorderEdges();
         },
         120, 100, qRgb(0, 0, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        OverlayRecorder r;
        c.draw();
        EXPECT_EQ(c.colour, At(r, c.x, c.y));
    }
}

TEST_F(SurfSimpliDrawing, APointTheEngineCannotProjectIsNotDrawnAndBadIndicesEndQuietly) {
    s.SetPaintableAreaDC(&area);
    {
        OverlayRecorder r;
        r.pointAnswer = 2;
        s.DisplayPoint(1);
        EXPECT_EQ(0, r.LitCount());
    }
    OverlayRecorder r;
    s.DisplayPoint(99);
    s.DisplayPtAssEdgsAndAssTris(99);
    s.DisplayEdgeAndAssTris(99);
    EXPECT_EQ(0, r.LitCount());
    EXPECT_THROW(s.DisplayTriAndAssEdges(99), AppError);
}

TEST_F(SurfSimpliDrawing, RemovedElementsAreLeftOutOfTheCompositeViewsAndTheCheapestEdgeNeedsOne) {
    s.SetPaintableAreaDC(&area);
    s.Mesh().Tri(1).Valid = false;
    {
        OverlayRecorder r;
        s.DisplayTriAndAssEdges(1);
        s.DisplayMinCostEdge(); // no candidate yet
        EXPECT_EQ(0, r.LitCount());
    }
    s.Mesh().Tri(1).Valid = true;
    s.FreshSimplification = true;
    s.ReduceMesh(2, {});
    ASSERT_GT(s.CandEdge(), 0);
    OverlayRecorder r;
    s.DisplayMinCostEdge();
    EXPECT_GT(r.LitCount(), 0);
}

TEST(SurfSimpliStop, AStopAskedDuringARunEndsItAfterTheContractionUnderWay) {
    {
        // Asked while idle: dropped, the run goes to its target.
        SurfSimpli idle;
        AddGrid(idle, {.n = 4});
        idle.TakeMeshAsRead();
        idle.RequestStop();
        idle.FreshSimplification = true;
        idle.ReduceMesh(20, {});
        EXPECT_LE(idle.CurTriCount(), 20);
    }
    SurfSimpli s;
    RecordingHost host;
    s.SetHost(&host);
    AddGrid(s, {.n = 4});
    s.TakeMeshAsRead();
    host.onPump = [&] {
        EXPECT_TRUE(s.IsReducing());
        s.RequestStop();
    };
    s.FreshSimplification = true;
    s.ReduceMesh(0, {});
    // The first contraction lets events run; the stop asked then ends the run.
    EXPECT_EQ(1, host.pumps);
    EXPECT_GE(s.CurTriCount(), 30);
    EXPECT_LT(s.CurTriCount(), 32);
    EXPECT_GT(s.CandEdge(), 0); // the next contraction is known, as after any stop
    ExpectConsistent(s.Mesh());
    EXPECT_FALSE(s.IsReducing());
    // The next run is not stopped by the request of the last.
    host.onPump = nullptr;
    s.ReduceMesh(20, {});
    EXPECT_LE(s.CurTriCount(), 20);
}

} // namespace
