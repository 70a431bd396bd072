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
