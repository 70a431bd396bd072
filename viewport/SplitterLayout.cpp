#include "viewport/SplitterLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// Integer half of a size rounded first, as the grips halve their thickness for the bars.
float HalfRounded(float v) {
    return static_cast<float>(static_cast<int>(std::nearbyint(v)) / 2);
}

} // namespace

SplitterLayout::SplitterLayout(float frameW, float frameH) : FrameW(frameW), FrameH(frameH) {
    const float gap = kGrip;
    const float x = std::floor(frameW / 2);
    const float y = std::floor(frameH / 2);
    const float right = frameW - kMargin;
    const float bottom = frameH - kMargin;
    V[0] = {kMargin, kMargin, x - kMargin, y - kMargin};
    V[1] = {x + gap, kMargin, right - (x + gap), y - kMargin};
    V[2] = {x + gap, y + gap, right - (x + gap), bottom - (y + gap)};
    V[3] = {kMargin, y + gap, x - kMargin, bottom - (y + gap)};
    G[0] = {x - kGrip / 2, kMargin, kGrip, V[0].H};
    G[1] = {x - kGrip / 2, V[2].T, kGrip, V[2].H};
    Hz[0] = {kMargin, y - kGrip / 2, V[0].W, kGrip};
    // The right segment keeps its width; it reaches past any frame.
    Hz[1] = {V[1].L, y - kGrip / 2, 10000, kGrip};
    C = {V[1].L - kCentreW, V[2].T - kCentreH, kCentreW, kCentreH};
    B = {x, kMargin, gap, bottom - kMargin};
    D = {kMargin, y, right - kMargin, 3};
    keptX_ = frameW > 0 ? x / frameW : 0.5f;
    keptY_ = frameH > 0 ? y / frameH : 0.5f;
}

void SplitterLayout::BarsChanged() const {
    if (onBarsChanged)
        onBarsChanged();
}

void SplitterLayout::imgSplitterVert_MouseDown() {
    B.L = G[0].L;
    B.T = G[0].T;
    B.W = HalfRounded(G[0].W);
    B.H = G[1].T + G[1].H - G[0].T - kBarShortfall;
    BVisible = true;
    SplitterVertMoving = true;
    BarsChanged();
}

void SplitterLayout::VertMoveStep(float x) {
    const float p = G[0].L + x - G[0].W / 2;
    const float lo = V[0].L + B.W;
    const float hi = V[1].L + V[1].W - 2 * B.W;
    if (lo > p)
        B.L = lo;
    else if (hi < p)
        B.L = hi;
    else
        B.L = p + B.W / 2;
}

void SplitterLayout::imgSplitterVert_MouseMove(float x) {
    if (!SplitterVertMoving)
        return;
    VertMoveStep(x);
    BarsChanged();
}

void SplitterLayout::imgSplitterVert_MouseUp() {
    SizeControls_WithVerticalSplitter(B.L);
    BVisible = false;
    SplitterVertMoving = false;
    BarsChanged();
}

void SplitterLayout::imgSplitterHoriz_MouseDown() {
    D.T = Hz[0].T;
    D.H = HalfRounded(Hz[0].H);
    DVisible = true;
    SplitterHorizMoving = true;
    BarsChanged();
}

void SplitterLayout::HorizMoveStep(float y) {
    const float p = Hz[0].T + y - D.H / 2;
    const float lo = V[0].T + D.H / 2;
    const float hi = V[2].T + V[2].H - 2 * D.H;
    if (lo > p)
        D.T = lo;
    else if (hi < p)
        D.T = hi;
    else
        D.T = p;
}

void SplitterLayout::imgSplitterHoriz_MouseMove(float y) {
    if (!SplitterHorizMoving)
        return;
    HorizMoveStep(y);
    BarsChanged();
}

void SplitterLayout::imgSplitterHoriz_MouseUp() {
    SizeControls_WithHorizontalSplitter(D.T);
    DVisible = false;
    SplitterHorizMoving = false;
    BarsChanged();
}

void SplitterLayout::imgSplitterHV_MouseDown() {
    const bool vert = SplitterVertMoving;
    const bool horiz = SplitterHorizMoving;
    imgSplitterVert_MouseDown();
    imgSplitterHoriz_MouseDown();
    SplitterVertMoving = vert;
    SplitterHorizMoving = horiz;
    SplitterHVMoving = true;
}

void SplitterLayout::imgSplitterHV_MouseMove(float x, float y) {
    if (!SplitterHVMoving)
        return;
    VertMoveStep(x);
    HorizMoveStep(y);
    BarsChanged();
}

void SplitterLayout::imgSplitterHV_MouseUp() {
    // The horizontal layout skips its repaint while the centre drag is on; the vertical one
    // repaints once for both.
    SizeControls_WithHorizontalSplitter(D.T);
    SizeControls_WithVerticalSplitter(B.L);
    BVisible = false;
    DVisible = false;
    SplitterHVMoving = false;
    BarsChanged();
}

void SplitterLayout::SizeControls_WithVerticalSplitter(float x) {
    LayOutColumns(x);
    if (onLaidOut)
        onLaidOut();
}

void SplitterLayout::SizeControls_WithHorizontalSplitter(float y) {
    LayOutRows(y);
    if (!SplitterHVMoving && onLaidOut)
        onLaidOut();
}

void SplitterLayout::LayOutColumns(float x) {
    const float w = V[1].L - V[0].L + V[1].W;
    V[0].W = x - V[0].L;
    V[3].W = x - V[0].L;
    V[1].L = x + B.W;
    V[2].L = x + B.W;
    V[1].W = w - (V[1].L - V[0].L);
    V[2].W = w - (V[2].L - V[3].L);
    G[0].L = x - G[0].W / 2;
    G[1].L = x - G[0].W / 2;
    Hz[0].W = V[0].W;
    Hz[1].L = V[1].L;
    C.L = Hz[1].L - C.W;
    if (FrameW > 0)
        keptX_ = x / FrameW;
}

void SplitterLayout::LayOutRows(float y) {
    const float h = V[3].T - V[0].T + V[3].H;
    V[0].H = y - V[0].T;
    V[1].H = y - V[0].T;
    // The rows are as far apart as the columns: the vertical bar's width.
    V[2].T = y + B.W;
    V[3].T = y + B.W;
    V[2].H = h - (V[2].T - V[1].T);
    V[3].H = h - (V[3].T - V[0].T);
    Hz[0].T = y - Hz[0].H / 2;
    Hz[1].T = y - Hz[0].H / 2;
    G[0].H = V[0].H;
    G[1].T = V[2].T;
    G[1].H = V[2].H;
    C.T = G[1].T - C.H;
    if (FrameH > 0)
        keptY_ = y / FrameH;
}

void SplitterLayout::ResetPos(float fx, float fy) {
    const float dX = FrameW * fx - C.L;
    const float dY = FrameH * fy - C.T;
    imgSplitterHV_MouseDown();
    imgSplitterHV_MouseMove(dX, dY);
    imgSplitterHV_MouseUp();
}

void SplitterLayout::Resize(float frameW, float frameH) {
    // The split keeps the proportion that the last drag, reset or toggle gave it. It is laid out
    // directly from that proportion, never read back from the resized layout, so a resize and its
    // reverse put the crossing back where it was, however often, even after a frame so small that
    // the drag limits held the split.
    const float fx = ViewportMaximised ? maximisedX_ : keptX_;
    const float fy = ViewportMaximised ? maximisedY_ : keptY_;
    FrameW = frameW;
    FrameH = frameH;
    // From the first layout on the bars have the thickness a press gives them.
    B.W = HalfRounded(G[0].W);
    D.H = HalfRounded(Hz[0].H);
    // The outer viewports reach the frame's right and bottom edges, less the margin.
    const float totalW = frameW - kMargin - V[0].L;
    const float totalH = frameH - kMargin - V[0].T;
    V[1].W = totalW - (V[1].L - V[0].L);
    V[2].W = totalW - (V[2].L - V[3].L);
    V[2].H = totalH - (V[2].T - V[1].T);
    V[3].H = totalH - (V[3].T - V[0].T);
    // The bars span both columns and both rows.
    D.W = totalW;
    B.H = totalH;
    // Within the limits of a drag, so no viewport vanishes.
    const float x = std::max(V[0].L + B.W, std::min(fx * frameW, V[0].L + totalW - 2 * B.W));
    const float y = std::max(V[0].T + D.H / 2, std::min(fy * frameH, V[0].T + totalH - 2 * D.H));
    const float keptX = keptX_;
    const float keptY = keptY_;
    LayOutRows(y);
    LayOutColumns(x);
    keptX_ = keptX;
    keptY_ = keptY;
    if (onLaidOut)
        onLaidOut();
}

void SplitterLayout::ToggleWindowMinMax(int focused) {
    float fx = 0;
    float fy = 0;
    if (!ViewportMaximised) {
        ViewportMaximised = true;
        SavedSplitRatioX = FrameW > 0 ? C.L / FrameW : 0;
        SavedSplitRatioY = FrameH > 0 ? C.T / FrameH : 0;
        // The crossing goes to the corner opposite the focused viewport.
        static constexpr float kTargets[4][2] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
        const int i = focused >= 0 && focused < 4 ? focused : 0;
        fx = kTargets[i][0];
        fy = kTargets[i][1];
        maximisedX_ = fx;
        maximisedY_ = fy;
    } else {
        ViewportMaximised = false;
        fx = SavedSplitRatioX + 0.007f;
        fy = SavedSplitRatioY + 0.007f;
    }
    ResetPos(fx, fy);
}

SplitterLayout::Rect SplitterLayout::FocusFrame(int i) const {
    const Rect& v = V[static_cast<size_t>(i)];
    return {v.L - kMargin, v.T - kMargin, v.W + 2 * kMargin, v.H + 2 * kMargin};
}
