/*
 * Checks that wheel notches gathered between two takes come out as one direction, and that the
 * radius step scales with its inputs and stops at a minimum.
 */
#include "viewport/MouseWheel.h"

#include <gtest/gtest.h>

namespace {

TEST(MouseWheel, OneTurnGivesTheDirectionOfItsLastNotchOnce) {
    MouseWheel wheel;
    EXPECT_EQ(0, wheel.Take());
    for (int k = 0; k < 3; ++k)
        wheel.Add(120);
    EXPECT_EQ(1, wheel.Take());
    EXPECT_EQ(0, wheel.Take());
    wheel.Add(120);
    wheel.Add(-240);
    EXPECT_EQ(-1, wheel.Take());
    wheel.Add(-120);
    // The zero comes last and decides: the sum would be -120, yet the take gives 0.
    wheel.Add(0);
    EXPECT_EQ(0, wheel.Take());
}

TEST(MouseWheel, ATurnCountsAtMostItsLimitAndKeepsTheDirectionFoundSoFar) {
    MouseWheel wheel;
    for (int k = 0; k < MouseWheel::kMaxPerTurn; ++k)
        wheel.Add(-120);
    // A notch past the limit is dropped whole, so neither the count nor the direction changes.
    wheel.Add(120);
    EXPECT_EQ(MouseWheel::kMaxPerTurn, wheel.Pending());
    EXPECT_EQ(-1, wheel.Take());
    EXPECT_EQ(0, wheel.Pending());
}

TEST(MouseWheel, StepScalesWithWorldSpeedAndShiftOverTheZoom) {
    struct Case {
        double radius;
        int16_t d;
        double worldSize, speed;
        bool shift;
        double zoom, expected;
    };
    // The plain step is 3 * 100 / 45, tenfold with Shift. From 5 a step of 6.67 inward would pass
    // zero, so the minimum holds.
    const Case cases[] = {
        {50, 1, 100, 1, false, 45, 50 + 300.0 / 45},        {50, 1, 100, 1, true, 45, 50 + 3000.0 / 45},
        {50, -1, 100, 2, false, 45, 50 - 600.0 / 45},       {50, 1, 0, 1, false, 45, 50},
        {5, -1, 100, 1, false, 45, MouseWheel::kMinRadius},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(c.expected,
                         MouseWheel::StepRadius(c.radius, c.d, c.worldSize, c.speed, c.shift, c.zoom))
            << c.radius << " " << c.d << " " << c.speed << " " << c.shift;
}

} // namespace
