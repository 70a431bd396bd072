#include "viewport/ZoomExtents.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

TEST(ZoomExtents, CornersFollowTheCornerTable) {
    const BoxExtents box{-1, -2, -3, 4, 5, 6};
    const Vector3D expected[8] = {{-1, -2, -3}, {-1, -2, 6}, {-1, 5, 6}, {-1, 5, -3},
                                  {4, -2, -3},  {4, -2, 6},  {4, 5, 6},  {4, 5, -3}};
    const auto corners = ZoomExtents::Corners(box);
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(expected[c], corners[static_cast<size_t>(c)]) << c;
}

TEST(ZoomExtents, ABoxHasNoSizeOnlyWhenItsExtentsVanishAtSixDecimals) {
    EXPECT_TRUE(ZoomExtents::HasNoSize({1, 2, 3, 1, 2, 3}));
    EXPECT_TRUE(ZoomExtents::HasNoSize({1, 2, 3, 1 + 1e-8, 2, 3}));
    EXPECT_FALSE(ZoomExtents::HasNoSize({1, 2, 3, 1.00001, 2, 3}));
    EXPECT_FALSE(ZoomExtents::HasNoSize({0, 0, 0, 0, 0, 2}));
}

TEST(ZoomExtents, CentreIsTheRoundedSizeHalvedDownward) {
    // 101 x 61: centre (50, 30); 100.5 rounds to the even 100, 101.5 to 102.
    EXPECT_DOUBLE_EQ(0, ZoomExtents::SqrDistFromCentre(50, 30, 101, 61));
    EXPECT_DOUBLE_EQ(4 + 9, ZoomExtents::SqrDistFromCentre(52, 27, 101, 61));
    EXPECT_DOUBLE_EQ(0, ZoomExtents::SqrDistFromCentre(50, 51, 100.5f, 101.5f));
}

TEST(ZoomExtents, FactorBringsTheFarthestCornerToAThirdOfTheDiagonal) {
    const float w = 300, h = 400; // diagonal 500
    EXPECT_NEAR(1.0, ZoomExtents::RadiusFactor(std::pow(500.0 / 3, 2), w, h), 1e-12);
    EXPECT_NEAR(1.5, ZoomExtents::RadiusFactor(250.0 * 250.0, w, h), 1e-12);
    // No visible corner: a tenth of a pixel.
    EXPECT_NEAR(0.3 / 500, ZoomExtents::RadiusFactor(0, w, h), 1e-15);
}

TEST(ZoomExtents, FitKeepsTheCornerNearestAnEdgeInsideInBothDirections) {
    const float w = 890, h = 410; // centre (445, 205)
    EXPECT_DOUBLE_EQ(0, ZoomExtents::EdgeRatio(445, 205, w, h));
    EXPECT_DOUBLE_EQ(1, ZoomExtents::EdgeRatio(445, 0, w, h));
    EXPECT_DOUBLE_EQ(0.4, ZoomExtents::EdgeRatio(445 + 89, 205 + 82, w, h));
    // A corner a third of the diagonal above the centre lies outside a wide view; the fit takes
    // it back within the fill margin rather than keeping the diagonal's rule.
    const double third = std::hypot(890.0, 410.0) / 3;
    const double edge = ZoomExtents::EdgeRatio(445, 205 - static_cast<int32_t>(third), w, h);
    EXPECT_GT(edge, 1);
    EXPECT_NEAR(edge / ZoomExtents::kFill, ZoomExtents::FitFactor(third * third, edge, w, h), 1e-12);
    // In a square view a corner on the diagonal keeps the diagonal's rule.
    const double corner = 500.0 / 3 / std::sqrt(2.0);
    const auto c = static_cast<int32_t>(std::lround(150 + corner));
    EXPECT_DOUBLE_EQ(
        ZoomExtents::RadiusFactor(2 * corner * corner, 300, 300),
        ZoomExtents::FitFactor(2 * corner * corner, ZoomExtents::EdgeRatio(c, c, 300, 300), 300, 300));
}

} // namespace
