/*
 * Turns a drag's two end points into an ordered pixel rectangle and widens its flat sides for
 * point picking.
 */
#include "scene/SelectionCorners.h"

#include "math/MathChecks.h"

#include <algorithm>

SelectionCorners SetUpperAndLowerCorners(float downX, float downY, float upX, float upY) {
    SelectionCorners c;
    c.UpperX = CLng(std::min(downX, upX));
    c.LowerX = CLng(std::max(downX, upX));
    c.UpperY = CLng(std::min(downY, upY));
    c.LowerY = CLng(std::max(downY, upY));
    return c;
}

SelectionCorners WidenedForPointPick(const SelectionCorners& corners) {
    constexpr int32_t kWiden = 2;
    SelectionCorners r = corners;
    // Tested after rounding: x values 10.2 and 10.4 both become 10, so the side widens to 8
    // through 12.
    if (r.UpperX == r.LowerX) {
        r.UpperX -= kWiden;
        r.LowerX += kWiden;
    }
    if (r.UpperY == r.LowerY) {
        r.UpperY -= kWiden;
        r.LowerY += kWiden;
    }
    return r;
}
