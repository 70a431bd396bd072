#pragma once

#include <cstdint>

// The rectangle of a drag in a viewport, in whole pixels: the upper-left and the lower-right
// corner in screen orientation. Equal corners are a click.
struct SelectionCorners {
    int32_t UpperX = 0;
    int32_t UpperY = 0;
    int32_t LowerX = 0;
    int32_t LowerY = 0;

    bool IsClick() const { return UpperX == LowerX && UpperY == LowerY; }
};

// Orders the press and release points of a drag into its rectangle: the smaller coordinate of
// each axis is the upper corner's. Each value is rounded to the nearest pixel, halves to even.
// The rectangle is never widened or clipped to the viewport.
SelectionCorners SetUpperAndLowerCorners(float downX, float downY, float upX, float upY);

// The rectangle a point pick tests: a side of no width grows by two pixels each way, so a click
// tests a 5 x 5 pixel box and a straight drag a strip 5 pixels wide.
SelectionCorners WidenedForPointPick(const SelectionCorners& corners);
