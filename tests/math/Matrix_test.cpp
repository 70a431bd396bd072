/*
 * Checks how Matrix handles its bounds: access inside arbitrary lower and upper bounds, the
 * subscript error outside them, the empty state and redimensioning. The tests run each failing
 * access through a helper that turns the thrown AppError into its number, so results compare as
 * plain integers.
 */
#include "math/AppError.h"
#include "math/Matrix.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Zero means fn finished without an AppError; an exception of another type passes on to the test
// framework.
int32_t ErrorOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const AppError& e) {
        return e.Number();
    }
    return 0;
}

TEST(Matrix, IndexesOutsideTheBoundsRaiseSubscriptError) {
    Matrix m(1, 3, -2, 2);
    m(1, -2) = 5;
    m(3, 2) = 6;
    EXPECT_EQ(m(1, -2), 5);
    EXPECT_EQ(m(3, 2), 6);
    EXPECT_EQ(m(2, 0), 0);
    // Each pair is one step past a single bound: rows 0 and 4 around 1..3, columns -3 and 3 around
    // -2..2.
    const std::pair<int32_t, int32_t> outside[] = {{0, 0}, {4, 0}, {2, -3}, {2, 3}};
    for (const auto& [row, col] : outside)
        EXPECT_EQ(ErrorOf([&] { m(row, col); }), errSubscriptOutOfRange) << row << ',' << col;
}

TEST(Matrix, EmptyMatrixHasNoBounds) {
    const Matrix m;
    EXPECT_TRUE(m.IsEmpty());
    EXPECT_EQ(ErrorOf([&] { m.RowUpper(); }), errSubscriptOutOfRange);
    EXPECT_EQ(ErrorOf([&] { m.ColLower(); }), errSubscriptOutOfRange);
    EXPECT_EQ(ErrorOf([&] { m(0, 0); }), errSubscriptOutOfRange);
    EXPECT_EQ(ErrorOf([] { Matrix(2, 1, 0, 0); }), errSubscriptOutOfRange);
}

TEST(Matrix, ReDimStartsAtZeroAndClears) {
    Matrix m(1, 2, 1, 2);
    m(2, 2) = 9;
    m.ReDim(3, 1);
    EXPECT_EQ(m.RowLower(), 0);
    EXPECT_EQ(m.RowUpper(), 3);
    EXPECT_EQ(m.ColLower(), 0);
    EXPECT_EQ(m.ColUpper(), 1);
    for (int32_t i = 0; i <= 3; ++i)
        for (int32_t j = 0; j <= 1; ++j)
            EXPECT_EQ(m(i, j), 0);
    EXPECT_EQ(ErrorOf([&] { m.ReDim(-1, 2); }), errSubscriptOutOfRange);
    // The refused ReDim must leave the earlier bounds in place.
    EXPECT_EQ(m.RowUpper(), 3);
}

} // namespace
