#pragma once

#include "math/MathChecks.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A two-dimensional array of doubles, row index first, each dimension with its own lower and
// upper bound. Every element access is checked: an index outside the bounds, like any bound
// of a matrix without elements, raises the subscript error (9).
class Matrix {
public:
    // No elements.
    Matrix() = default;
    // Rows rowLower..rowUpper by columns colLower..colUpper, all 0. An upper bound below its
    // lower bound raises error 9.
    Matrix(int32_t rowLower, int32_t rowUpper, int32_t colLower, int32_t colUpper);

    bool IsEmpty() const { return values_.empty(); }
    int32_t RowLower() const;
    int32_t RowUpper() const;
    int32_t ColLower() const;
    int32_t ColUpper() const;

    double& operator()(int32_t row, int32_t col) { return values_[Offset(row, col)]; }
    double operator()(int32_t row, int32_t col) const { return values_[Offset(row, col)]; }

    // Rows 0..rowUpper by columns 0..colUpper, all 0. Keeps the storage when it is large enough,
    // so a result matrix reused call after call is not reallocated.
    void ReDim(int32_t rowUpper, int32_t colUpper);

private:
    std::size_t Offset(int32_t row, int32_t col) const {
        if (row < rowLower_ || row > rowUpper_ || col < colLower_ || col > colUpper_) [[unlikely]]
            RaiseRunTimeError(errSubscriptOutOfRange);
        const int64_t columns = static_cast<int64_t>(colUpper_) - colLower_ + 1;
        return static_cast<std::size_t>((static_cast<int64_t>(row) - rowLower_) * columns +
                                        (static_cast<int64_t>(col) - colLower_));
    }
    void RequireElements() const;

    // An empty matrix has upper bounds below its lower bounds, so Offset rejects every index.
    int32_t rowLower_ = 0;
    int32_t rowUpper_ = -1;
    int32_t colLower_ = 0;
    int32_t colUpper_ = -1;
    std::vector<double> values_;
};
