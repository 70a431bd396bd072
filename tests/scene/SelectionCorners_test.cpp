#include "scene/SelectionCorners.h"

#include <gtest/gtest.h>

namespace {

struct CornerCase {
    float downX, downY, upX, upY;
    SelectionCorners expected;
    bool click;
};

class SelectionCornersOrder : public ::testing::TestWithParam<CornerCase> {};

TEST_P(SelectionCornersOrder, UpperLeftIsTheSmallerOfEachAxisRoundedHalvesToEven) {
    const CornerCase& c = GetParam();
    const SelectionCorners r = SetUpperAndLowerCorners(c.downX, c.downY, c.upX, c.upY);
    EXPECT_EQ(c.expected.UpperX, r.UpperX);
    EXPECT_EQ(c.expected.UpperY, r.UpperY);
    EXPECT_EQ(c.expected.LowerX, r.LowerX);
    EXPECT_EQ(c.expected.LowerY, r.LowerY);
    EXPECT_EQ(c.click, r.IsClick());
}

INSTANTIATE_TEST_SUITE_P(
    Drags, SelectionCornersOrder,
    ::testing::Values(CornerCase{10, 20, 50, 60, {10, 20, 50, 60}, false},
                      // Up and to the left: the same rectangle.
                      CornerCase{50, 60, 10, 20, {10, 20, 50, 60}, false},
                      CornerCase{50, 20, 10, 60, {10, 20, 50, 60}, false},
                      // 10.5 goes to 10 and 11.5 to 12.
                      CornerCase{10.5f, 11.5f, 30.5f, 31.5f, {10, 12, 30, 32}, false},
                      CornerCase{10.5f, 11.5f, 10.5f, 11.5f, {10, 12, 10, 12}, true},
                      // Zero height or width is a rectangle, not a click; it is never widened.
                      CornerCase{10, 40, 90, 40, {10, 40, 90, 40}, false},
                      CornerCase{33, 10, 33, 90, {33, 10, 33, 90}, false},
                      // Outside the viewport: unclipped.
                      CornerCase{-20, 5, 700, -3, {-20, -3, 700, 5}, false}));

} // namespace
