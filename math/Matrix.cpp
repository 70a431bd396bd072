/*
 * Sizes a matrix with zeroed storage and guards its bound queries: the four getters go through
 * RequireElements, so a matrix without elements raises error 9 instead of returning its
 * placeholder bounds.
 */
#include "math/Matrix.h"

Matrix::Matrix(int32_t rowLower, int32_t rowUpper, int32_t colLower, int32_t colUpper) {
    if (rowUpper < rowLower || colUpper < colLower)
        RaiseRunTimeError(errSubscriptOutOfRange);
    // Widening before the subtraction keeps a range such as -2147483648..2147483647 from
    // overflowing int32_t; the + 1 counts both ends, so 1..3 gives 3 rows.
    const int64_t rows = static_cast<int64_t>(rowUpper) - rowLower + 1;
    const int64_t columns = static_cast<int64_t>(colUpper) - colLower + 1;
    values_.assign(static_cast<std::size_t>(rows * columns), 0.0);
    rowLower_ = rowLower;
    rowUpper_ = rowUpper;
    colLower_ = colLower;
    colUpper_ = colUpper;
}

void Matrix::RequireElements() const {
    if (values_.empty())
        RaiseRunTimeError(errSubscriptOutOfRange);
}

int32_t Matrix::RowLower() const {
    RequireElements();
    return rowLower_;
}

int32_t Matrix::RowUpper() const {
    RequireElements();
    return rowUpper_;
}

int32_t Matrix::ColLower() const {
    RequireElements();
    return colLower_;
}

int32_t Matrix::ColUpper() const {
    RequireElements();
    return colUpper_;
}

void Matrix::ReDim(int32_t rowUpper, int32_t colUpper) {
    if (rowUpper < 0 || colUpper < 0)
        RaiseRunTimeError(errSubscriptOutOfRange);
    // Index 0 counts too: upper bounds 3 and 2 make 4 * 3 = 12 values.
    const int64_t count = (static_cast<int64_t>(rowUpper) + 1) * (static_cast<int64_t>(colUpper) + 1);
    values_.assign(static_cast<std::size_t>(count), 0.0);
    rowLower_ = 0;
    rowUpper_ = rowUpper;
    colLower_ = 0;
    colUpper_ = colUpper;
}
