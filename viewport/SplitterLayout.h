#pragma once

#include <array>
#include <functional>

// The geometry of the four viewports, their splitter grips and drag bars inside the viewport
// frame, in pixels of the frame, with the drags that move the splits. Viewports: 0 top left,
// 1 top right, 2 bottom right, 3 bottom left. A drag moves only its bar, clamped so no viewport
// vanishes; the viewports are laid out at release. No widgets: the frame applies the rectangles.
class SplitterLayout {
public:
    struct Rect {
        float L = 0, T = 0, W = 0, H = 0;
    };

    // Thickness of the grips, size of the centre grip, margins; the gap between the viewports
    // is the vertical drag bar's width.
    static constexpr float kGrip = 5;
    static constexpr float kCentreW = 13;
    static constexpr float kCentreH = 11;
    static constexpr float kMargin = 1;
    static constexpr float kBarShortfall = 1;

    // A design layout for a frame of that size, split in the middle.
    SplitterLayout(float frameW, float frameH);

    std::array<Rect, 4> V;
    std::array<Rect, 2> G;  // vertical grip: upper and lower segment
    std::array<Rect, 2> Hz; // horizontal grip: left and right segment
    Rect C;                 // centre grip
    Rect B;                 // vertical drag bar
    Rect D;                 // horizontal drag bar
    bool BVisible = false;
    bool DVisible = false;
    float FrameW = 0;
    float FrameH = 0;

    bool SplitterVertMoving = false;
    bool SplitterHorizMoving = false;
    bool SplitterHVMoving = false;
    bool ViewportMaximised = false;
    float SavedSplitRatioX = 0;
    float SavedSplitRatioY = 0;

    // Called after each layout that repaints: apply the rectangles, repaint, place the focus frame.
    std::function<void()> onLaidOut;
    // Called whenever a bar moved or showed.
    std::function<void()> onBarsChanged;

    // Positions within the pressed grip.
    void imgSplitterVert_MouseDown();
    void imgSplitterVert_MouseMove(float x);
    void imgSplitterVert_MouseUp();
    void imgSplitterHoriz_MouseDown();
    void imgSplitterHoriz_MouseMove(float y);
    void imgSplitterHoriz_MouseUp();
    void imgSplitterHV_MouseDown();
    void imgSplitterHV_MouseMove(float x, float y);
    void imgSplitterHV_MouseUp();

    void SizeControls_WithVerticalSplitter(float x);
    void SizeControls_WithHorizontalSplitter(float y);

    // Moves the crossing to the proportions (fx, fy) of the frame by a played centre drag.
    void ResetPos(float fx, float fy);
    // The frame took a new size: fit the outer viewports and put the crossing at the proportions
    // of the frame that the last layout other than a resize gave it (a maximised viewport stays
    // maximised).
    void Resize(float frameW, float frameH);
    // Enlarges viewport focused over the area, or restores the saved split.
    void ToggleWindowMinMax(int focused);

    // The focus frame around viewport i.
    Rect FocusFrame(int i) const;

private:
    // The layouts of the columns at split x and of the rows at split y, without the repaint; each
    // records the split's proportion of the frame.
    void LayOutColumns(float x);
    void LayOutRows(float y);
    void VertMoveStep(float x);
    void HorizMoveStep(float y);
    void BarsChanged() const;

    // The split lines' proportions of the frame that resizes keep.
    float keptX_ = 0.5f;
    float keptY_ = 0.5f;
    // The corner a maximised viewport's crossing was sent to.
    float maximisedX_ = 1;
    float maximisedY_ = 1;
};
