#pragma once

#include "math/MathChecks.h"
#include "math/Maths.h"
#include "math/Matrix.h"

#include <cstdint>

// Dot and cross products of 3-D vectors, and the sum, product and transpose of matrices, for
// the error quadrics of the surface simplifier. The sum and the product compute over indexes 1
// and up only; an element with index 0 is neither read nor written by them. The two size checks
// answer with a message box of their own and return -1; every other fault raises an error.

// A(0)·B(0) + A(1)·B(1) + A(2)·B(2); longer arrays are read at 0 to 2 only.
double DotProduct(const XyzArray auto& A, const XyzArray auto& B) {
    return CheckedValue(A[0] * B[0] + A[1] * B[1] + A[2] * B[2]);
}

// Result = A × B.
void CrossProduct(const XyzArray auto& A, const XyzArray auto& B, XyzArray auto& Result) {
    const double x = CheckedValue(A[1] * B[2] - A[2] * B[1]);
    const double y = CheckedValue(A[2] * B[0] - A[0] * B[2]);
    const double z = CheckedValue(A[0] * B[1] - A[1] * B[0]);
    // Written only after all three are known, so Result may be A or B.
    Result[0] = x;
    Result[1] = y;
    Result[2] = z;
}

// C(i, j) = A(i, j) + B(i, j) for i, j from 1. A and B must have the same four bounds, else
// the message "Matrix bounds inconsistent!" is shown, C is left alone and the result is -1;
// 0 otherwise. C must already cover A's indexes from 1 (error 9); it may be A or B.
int32_t MatrixADD(const Matrix& A, const Matrix& B, Matrix& C);

// C = A · B over indexes from 1; C is re-dimensioned to 0..rows of A by 0..columns of B, with
// row 0 and column 0 left 0. A's upper column bound must equal B's upper row bound, else a
// message box says so, C is left alone and the result is -1; 0 otherwise.
int32_t MatrixMultiply(const Matrix& A, const Matrix& B, Matrix& C);

// T = the transpose of A, index 0 included (A's lower bounds must be 0, error 9);
// T is re-dimensioned to fit.
void MatrixTranspose(const Matrix& A, Matrix& T);
