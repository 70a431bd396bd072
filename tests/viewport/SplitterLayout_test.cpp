/*
 * Exercises the arithmetic of a four-viewport split without a window: bars dragged, the crossing
 * placed by ratio, one viewport maximised, the frame resized. The fixture starts from an 800 by
 * 600 frame split at 0.49 and 0.465, and the tests drive it with press, move and release calls.
 * They then compare rectangles, mostly through a shared tiling check, and a counter fed by the
 * layout's callback tells how often a change was completed.
 */
#include "viewport/SplitterLayout.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

class SplitterLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        layout.onLaidOut = [this] { ++repaints; };
        layout.ResetPos(0.49f, 0.465f);
        // The reset above may already have called back, so the count is cleared last and a test
        // sees just its own repaints.
        repaints = 0;
    }
    // The four viewports still tile the frame: columns and rows meet at the bars.
    void ExpectTiled() const {
        // The indices run clockwise from the top left: 0 and 1 form the upper row, 3 and 2 the
        // lower one. Hence 0 is paired with 3 in the left column and 1 with 2 in the right.
        const auto& V = layout.V;
        EXPECT_FLOAT_EQ(V[0].L + V[0].W + layout.B.W, V[1].L);
        EXPECT_FLOAT_EQ(V[3].L + V[3].W + layout.B.W, V[2].L);
        EXPECT_FLOAT_EQ(V[0].T + V[0].H + layout.B.W, V[3].T);
        EXPECT_FLOAT_EQ(V[1].T + V[1].H + layout.B.W, V[2].T);
        EXPECT_FLOAT_EQ(V[1].L + V[1].W, V[2].L + V[2].W);
    }
    SplitterLayout layout{800, 600};
    int repaints = 0;
};

TEST_F(SplitterLayoutTest, ResetPutsTheCrossingAtTheRatios) {
    // The left and top edges of the grip are compared, not its middle, so the tolerance leaves 12
    // units across and 9 down.
    EXPECT_NEAR(0.49, layout.C.L / layout.FrameW, 0.015);
    EXPECT_NEAR(0.465, layout.C.T / layout.FrameH, 0.015);
    ExpectTiled();
    // The right grip starts at the right column and the centre grip ends there.
    EXPECT_FLOAT_EQ(layout.V[1].L, layout.Hz[1].L);
    EXPECT_NEAR(layout.V[1].L, layout.C.L + layout.C.W, 1e-3);
}

TEST_F(SplitterLayoutTest, DragBarsStopAtTheOuterViewports) {
    // A reference, so the reads below see the rectangles as each drag leaves them.
    const auto& V = layout.V;
    layout.imgSplitterVert_MouseDown();
    EXPECT_TRUE(layout.BVisible);
    // 5000 is far beyond the 800 wide frame, so only the clamp can decide where the bar ends up.
    layout.imgSplitterVert_MouseMove(-5000);
    EXPECT_FLOAT_EQ(V[0].L + layout.B.W, layout.B.L);
    layout.imgSplitterVert_MouseMove(5000);
    EXPECT_FLOAT_EQ(V[1].L + V[1].W - 2 * layout.B.W, layout.B.L);
    layout.imgSplitterVert_MouseUp();
    EXPECT_FALSE(layout.BVisible);
    // The bar stopped two bar widths before the right edge and takes one itself, which leaves one
    // for the right column.
    EXPECT_FLOAT_EQ(layout.B.W, layout.V[1].W);
    EXPECT_EQ(1, repaints);
    ExpectTiled();

    layout.imgSplitterHoriz_MouseDown();
    layout.imgSplitterHoriz_MouseMove(-5000);
    // The upper stop is half a bar below the top edge, unlike the full bar width at the left stop.
    EXPECT_FLOAT_EQ(V[0].T + layout.D.H / 2, layout.D.T);
    layout.imgSplitterHoriz_MouseMove(5000);
    EXPECT_FLOAT_EQ(V[2].T + V[2].H - 2 * layout.D.H, layout.D.T);
    layout.imgSplitterHoriz_MouseUp();
    ExpectTiled();
}

TEST_F(SplitterLayoutTest, MovesWithoutAPressAndCentreReleaseRepaintOnce) {
    const float before = layout.V[0].W;
    // Without a press a move has no drag to follow, so neither the bar nor a viewport may change.
    layout.imgSplitterVert_MouseMove(100);
    layout.imgSplitterHV_MouseMove(100, 100);
    EXPECT_FLOAT_EQ(before, layout.V[0].W);
    EXPECT_FALSE(layout.BVisible);

    layout.imgSplitterHV_MouseDown();
    layout.imgSplitterHV_MouseMove(-60, 30);
    layout.imgSplitterHV_MouseUp();
    EXPECT_EQ(1, repaints);
    ExpectTiled();
}

TEST_F(SplitterLayoutTest, MaximiseSendsTheCrossingAwayAndRestoreBringsItBack) {
    const float ratioX = layout.C.L / layout.FrameW;
    const float ratioY = layout.C.T / layout.FrameH;
    for (int focused = 0; focused < 4; ++focused) {
        layout.ToggleWindowMinMax(focused);
        EXPECT_TRUE(layout.ViewportMaximised);
        const auto& v = layout.V[static_cast<size_t>(focused)];
        EXPECT_GT(v.W, 0.95f * layout.FrameW) << focused;
        EXPECT_GT(v.H, 0.95f * layout.FrameH) << focused;
        for (int other = 0; other < 4; ++other) {
            if (other != focused) {
                // Area is compared rather than width and height, because a neighbour may stay long
                // in one direction while it is squeezed in the other. In this frame the bound is
                // 9600 square units.
                EXPECT_LT(layout.V[static_cast<size_t>(other)].W * layout.V[static_cast<size_t>(other)].H,
                          0.02f * layout.FrameW * layout.FrameH);
            }
        }
        // Restoring before the next round makes every viewport start from the split the previous
        // one gave back, so an error in restoring would carry over and show.
        layout.ToggleWindowMinMax(focused);
        EXPECT_FALSE(layout.ViewportMaximised);
        EXPECT_NEAR(ratioX, layout.C.L / layout.FrameW, 0.02) << focused;
        EXPECT_NEAR(ratioY, layout.C.T / layout.FrameH, 0.02) << focused;
        ExpectTiled();
    }
}

TEST_F(SplitterLayoutTest, ResizeKeepsTheCrossingsProportion) {
    const float ratioX = layout.C.L / layout.FrameW;
    const float ratioY = layout.C.T / layout.FrameH;
    for (const auto& [w, h] : {std::pair{1200.f, 900.f}, {400.f, 300.f}, {800.f, 600.f}}) {
        layout.Resize(w, h);
        EXPECT_NEAR(ratioX, layout.C.L / w, 0.02) << w;
        EXPECT_NEAR(ratioY, layout.C.T / h, 0.02) << h;
        EXPECT_FLOAT_EQ(w - SplitterLayout::kMargin, layout.V[2].L + layout.V[2].W);
        EXPECT_FLOAT_EQ(h - SplitterLayout::kMargin, layout.V[2].T + layout.V[2].H);
        ExpectTiled();
    }
    // A frame without width applies no negative size and still completes.
    ASSERT_NO_THROW(layout.Resize(0, 0));
}

TEST_F(SplitterLayoutTest, ResizesAndTheirReversesLeaveTheCrossingWhereItWas) {
    layout.Resize(1340, 900);
    // After a reset, after a drag of the centre grip and after one of the vertical grip.
    const std::function<void()> splits[] = {
        [this] { layout.ResetPos(0.49f, 0.465f); },
        [this] {
            layout.imgSplitterHV_MouseDown();
            layout.imgSplitterHV_MouseMove(-213, 87);
            layout.imgSplitterHV_MouseUp();
        },
        [this] {
            layout.imgSplitterVert_MouseDown();
            layout.imgSplitterVert_MouseMove(301);
            layout.imgSplitterVert_MouseUp();
        },
    };
    // The splits run one after another on the same layout: the centre drag starts from the reset
    // position and the vertical drag from where the centre drag ended.
    for (const auto& split : splits) {
        split();
        const SplitterLayout::Rect before = layout.C;
        const float left = layout.V[0].W;
        const float top = layout.V[0].H;
        // Many round trips through a smaller frame, and through one so small that the drag limits
        // hold the split.
        for (int trip = 0; trip < 40; ++trip) {
            // Forty trips within a tolerance of 0.01 leave room for a steady drift of only 0.00025
            // a trip, so rounding must not feed back into the stored split.
            layout.Resize(700, 500);
            layout.Resize(1340, 900);
        }
        layout.Resize(120, 90);
        layout.Resize(1340, 900);
        EXPECT_NEAR(before.L, layout.C.L, 0.01);
        EXPECT_NEAR(before.T, layout.C.T, 0.01);
        EXPECT_NEAR(left, layout.V[0].W, 0.01);
        EXPECT_NEAR(top, layout.V[0].H, 0.01);
        ExpectTiled();
    }
}

TEST_F(SplitterLayoutTest, AMaximisedViewportStaysMaximisedThroughResizes) {
    layout.ToggleWindowMinMax(2);
    for (const auto& [w, h] : {std::pair{1200.f, 900.f}, {500.f, 400.f}}) {
        layout.Resize(w, h);
        EXPECT_GT(layout.V[2].W, 0.95f * w) << w;
        EXPECT_GT(layout.V[2].H, 0.95f * h) << h;
        ExpectTiled();
    }
}

} // namespace
