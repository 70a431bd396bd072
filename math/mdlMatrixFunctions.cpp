/*
 * Adds, multiplies and transposes matrices through the checked element access. The sum writes into
 * a C the caller has already sized, whereas the product and the transpose size their result
 * through ReDim. That zeroes the target, so the two helpers need one that is not also an input,
 * which the public functions ensure.
 */
#include "math/mdlMatrixFunctions.h"

#include "math/MathReports.h"

#include <QString>
#include <utility>

namespace {

void MultiplyInto(const Matrix& A, const Matrix& B, Matrix& C) {
    // MatrixMultiply has matched this bound to B's upper row bound, so k never runs past either
    // matrix.
    const int32_t inner = A.ColUpper();
    C.ReDim(A.RowUpper(), B.ColUpper());
    for (int32_t i = 1; i <= C.RowUpper(); ++i) {
        for (int32_t j = 1; j <= C.ColUpper(); ++j) {
            double sum = 0;
            for (int32_t k = 1; k <= inner; ++k)
                sum += A(i, k) * B(k, j);
            C(i, j) = CheckedValue(sum);
        }
    }
}

void TransposeInto(const Matrix& A, Matrix& T) {
    // An A of 0..2 by 0..3 gives a T of 0..3 by 0..2.
    T.ReDim(A.ColUpper(), A.RowUpper());
    for (int32_t i = 0; i <= T.RowUpper(); ++i) {
        for (int32_t j = 0; j <= T.ColUpper(); ++j)
            T(i, j) = A(j, i);
    }
}

} // namespace

int32_t MatrixADD(const Matrix& A, const Matrix& B, Matrix& C) {
    if (A.RowLower() != B.RowLower() || A.RowUpper() != B.RowUpper() || A.ColLower() != B.ColLower() ||
        A.ColUpper() != B.ColUpper()) {
        MathMessage(QStringLiteral("Matrix bounds inconsistent!"), QStringLiteral("MatrixADD"));
        return -1;
    }
    // Each sum is read before its own position is written, which is why C may be A or B. If C is
    // too small, the error comes midway and the sums already written stay.
    for (int32_t i = 1; i <= A.RowUpper(); ++i) {
        for (int32_t j = 1; j <= A.ColUpper(); ++j)
            C(i, j) = CheckedValue(A(i, j) + B(i, j));
    }
    return 0;
}

int32_t MatrixMultiply(const Matrix& A, const Matrix& B, Matrix& C) {
    if (A.ColUpper() != B.RowUpper()) {
        MathMessage(
            QStringLiteral("num of row in MatA != to num of columns in MatB. Matrix multiplication not possible"),
            QStringLiteral("MatrixMultiply"));
        return -1;
    }
    // Re-dimensioning C clears it, so a C that is also A or B gets the product through a copy.
    if (&C == &A || &C == &B) {
        Matrix product;
        MultiplyInto(A, B, product);
        C = std::move(product);
    } else {
        MultiplyInto(A, B, C);
    }
    return 0;
}

void MatrixTranspose(const Matrix& A, Matrix& T) {
    if (&T == &A) {
        Matrix transposed;
        TransposeInto(A, transposed);
        T = std::move(transposed);
    } else {
        TransposeInto(A, T);
    }
}
