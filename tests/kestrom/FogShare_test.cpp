// The fog's share at a depth: the same float as 1 - e^(-density depth) from the library's exp,
// one at a time, two at once and four at once, over the depths and densities a world can have.
#include "render/FogShare.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace {

float LibraryShare(double density, double depth) {
    return density > 0 ? static_cast<float>(1.0 - std::exp(-density * std::max(0.0, depth))) : 0.0f;
}

// Both forms against the library at one density and depth, the pair with the depth in either lane.
void ExpectShare(double density, double depth) {
    const float want = LibraryShare(density, depth);
    EXPECT_EQ(want, kestrom::FogShare(density, depth)) << density << " at " << depth;
    const double depths[2][2] = {{depth, 1.0}, {3.0, depth}};
    for (int lane = 0; lane < 2; ++lane) {
        float pair[2];
        kestrom::FogSharePair(density, depths[lane], pair);
        EXPECT_EQ(want, pair[lane]) << density << " at " << depth << ", lane " << lane;
        EXPECT_EQ(LibraryShare(density, depths[lane][1 - lane]), pair[1 - lane]);
    }
    // Four at once where the processor has the wide lanes: the depth in each lane.
    if (!__builtin_cpu_supports("avx2"))
        return;
    for (int lane = 0; lane < 4; ++lane) {
        double four[4] = {2.0, 0.5, 700.0, 40.0};
        four[lane] = depth;
        float quad[4];
        kestrom::FogShareQuad(density, four, quad);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(LibraryShare(density, four[k]), quad[k])
                << density << " at " << four[k] << ", lane " << k;
    }
}

TEST(FogShare, EdgesOfDepthAndDensity) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double density, depth;
    } cases[] = {
        // At or behind the eye, and at no depth: no fog.
        {0.01, 0.0},
        {0.01, -0.0},
        {0.01, -5.0},
        {0.01, kNan},
        // No fog at all.
        {0.0, 30.0},
        {-1.0, 30.0},
        // Endless depth, and depths where e^x stops being a normal number.
        {0.01, kInf},
        {1.0, 707.9},
        {1.0, 708.0},
        {1.0, 708.1},
        {1.0, 745.2},
        {100.0, 1e300},
        // Shares below a float's step.
        {1e-12, 1e-9},
        {1e-300, 1e-300},
        // Whole powers of two.
        {0.5, 1.3862943611198906},
        {1.0, 0.6931471805599453},
    };
    for (const auto& c : cases)
        ExpectShare(c.density, c.depth);
}

TEST(FogShare, RandomDepthsMatchTheLibrary) {
    std::mt19937_64 random(29);
    for (int i = 0; i < 200000; ++i) {
        // Densities over many orders, depths from a hair to far beyond full fog.
        const double density = std::exp(std::uniform_real_distribution<double>(-12, 2)(random));
        const double depth = std::exp(std::uniform_real_distribution<double>(-20, 9)(random));
        ExpectShare(density, depth);
        if (HasFailure())
            return;
    }
}

} // namespace
