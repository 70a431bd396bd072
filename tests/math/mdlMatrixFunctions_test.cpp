/*
 * Checks the vector products and the matrix sum, product and transpose, above all their treatment
 * of index 0, of bounds and of a result that is also an operand. The fixture fills matrices with
 * values that encode their position, so a wrong index gives a wrong number. Bounds mismatches are
 * expected as a return of -1 plus a recorded message box, while overflow and bad subscripts are
 * expected as AppError numbers.
 */
#include "app/MsgBox.h"
#include "math/AppError.h"
#include "math/mdlMatrixFunctions.h"
#include "support/TestEnvironment.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Matrices as the simplifier holds them: bounds 0..rows by 0..columns with index 0 unused.
class mdlMatrixFunctions : public ::testing::Test {
protected:
    // Element (i, j) = base + 10 i + j over the whole matrix, so any misplaced read shows.
    static Matrix Filled(int32_t rowLower, int32_t rowUpper, int32_t colLower, int32_t colUpper,
                         double base) {
        Matrix m(rowLower, rowUpper, colLower, colUpper);
        for (int32_t i = rowLower; i <= rowUpper; ++i)
            for (int32_t j = colLower; j <= colUpper; ++j)
                m(i, j) = base + 10 * i + j;
        return m;
    }

    static void ExpectBounds(const Matrix& m, int32_t rowLower, int32_t rowUpper, int32_t colLower,
                             int32_t colUpper) {
        EXPECT_EQ(m.RowLower(), rowLower);
        EXPECT_EQ(m.RowUpper(), rowUpper);
        EXPECT_EQ(m.ColLower(), colLower);
        EXPECT_EQ(m.ColUpper(), colUpper);
    }

    static int32_t ErrorOf(const std::function<void()>& fn) {
        try {
            fn();
        } catch (const AppError& e) {
            return e.Number();
        }
        return 0;
    }

    // The product over indexes 1 and up, written out plainly.
    static double ProductAt(const Matrix& a, const Matrix& b, int32_t i, int32_t j) {
        double sum = 0;
        // Starting at 1 leaves out the index 0 terms, which are mostly nonzero in Filled matrices,
        // so a product that wrongly included them would differ.
        for (int32_t k = 1; k <= a.ColUpper(); ++k)
            sum += a(i, k) * b(k, j);
        return sum;
    }

    // Each test gets its own fixture object, so the requests counted through this member are those
    // of one test.
    ScopedMsgBoxAnswers answers_;
};

TEST_F(mdlMatrixFunctions, CrossAndDotProducts) {
    struct Case {
        Vector3D a, b, cross;
    };
    // The first two cases swap the operands and so flip the sign; equal vectors give zero. The
    // last works out as 2*6-3*5 = -3, 3*4-1*6 = 6 and 1*5-2*4 = -3.
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{2, 3, 4}, {2, 3, 4}, {0, 0, 0}},
        {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}},
    };
    for (const Case& c : cases) {
        Vector3D r{};
        CrossProduct(c.a, c.b, r);
        EXPECT_EQ(r, c.cross);
        // The result may overwrite either operand.
        Vector3D a = c.a;
        // Writing a component before all operands are read would show here: for (1,2,3) and
        // (4,5,6), an early -3 in a[0] would turn the second component from 6 into 3*4+3*6 = 30.
        CrossProduct(a, c.b, a);
        EXPECT_EQ(a, c.cross);
        Vector3D b = c.b;
        CrossProduct(c.a, b, b);
        EXPECT_EQ(b, c.cross);
    }
    // Only indexes 0 to 2 count, whatever the arrays' length.
    EXPECT_EQ(DotProduct(PlaneEquation{1, 2, 3, 100}, Vector3D{4, 5, 6}), 32);
    // 1e200 squared is 1e400, beyond the range of a double, and must raise instead of returning
    // infinity.
    EXPECT_EQ(ErrorOf([] { DotProduct(Vector3D{1e200, 0, 0}, Vector3D{1e200, 0, 0}); }), errOverflow);
}

TEST_F(mdlMatrixFunctions, MatrixAddWritesFromIndexOne) {
    const Matrix a = Filled(0, 4, 0, 4, 0);
    const Matrix b = Filled(0, 4, 0, 4, 1000);
    Matrix c(0, 4, 0, 4);
    // Every sum of these operands is at least 1000, so a surviving -7 proves that row 0 and column
    // 0 were not written.
    for (int32_t i = 0; i <= 4; ++i)
        for (int32_t j = 0; j <= 4; ++j)
            c(i, j) = -7;
    EXPECT_EQ(MatrixADD(a, b, c), 0);
    for (int32_t i = 0; i <= 4; ++i)
        for (int32_t j = 0; j <= 4; ++j)
            EXPECT_EQ(c(i, j), i == 0 || j == 0 ? -7 : a(i, j) + b(i, j)) << i << ',' << j;
    EXPECT_TRUE(answers_.Requests().empty());

    // The sum may land in an operand, as the simplifier accumulates its quadrics.
    Matrix acc = Filled(0, 4, 0, 4, 0);
    EXPECT_EQ(MatrixADD(acc, b, acc), 0);
    // 32 + 1032 = 1064 here, while (0, 2) keeps its old 2 because row 0 is skipped.
    EXPECT_EQ(acc(3, 2), a(3, 2) + b(3, 2));
    EXPECT_EQ(acc(0, 2), a(0, 2));
}

TEST_F(mdlMatrixFunctions, MatrixAddRejectsDifferingBounds) {
    const Matrix a = Filled(0, 4, 0, 4, 0);
    // Each matrix differs from a in exactly one bound: upper column, upper row, lower row, lower
    // column.
    const Matrix others[] = {Filled(0, 4, 0, 3, 0), Filled(0, 3, 0, 4, 0), Filled(1, 4, 0, 4, 0),
                             Filled(0, 4, 1, 4, 0)};
    for (const Matrix& b : others) {
        Matrix c = Filled(0, 4, 0, 4, 500);
        EXPECT_EQ(MatrixADD(a, b, c), -1);
        // 500 + 20 + 2, the filled value: a rejected sum leaves the result untouched.
        EXPECT_EQ(c(2, 2), 522);
    }
    ASSERT_EQ(answers_.Requests().size(), 4u);
    for (const MsgBoxRequest& r : answers_.Requests()) {
        EXPECT_EQ(r.prompt, QStringLiteral("Matrix bounds inconsistent!"));
        EXPECT_EQ(r.title, QStringLiteral("MatrixADD"));
        EXPECT_EQ(r.style, vbOKOnly);
    }
}

TEST_F(mdlMatrixFunctions, MatrixAddIntoSmallerResultRaisesSubscriptError) {
    const Matrix a = Filled(0, 4, 0, 4, 0);
    // The operands agree, so the bounds comparison passes; the error comes from row 4, which c
    // does not have.
    Matrix c(0, 3, 0, 4);
    EXPECT_EQ(ErrorOf([&] { MatrixADD(a, a, c); }), errSubscriptOutOfRange);
}

TEST_F(mdlMatrixFunctions, MatrixMultiplyColumnByRowGivesQuadric) {
    // The plane (a, b, c, d) as a column times itself as a row.
    Matrix column(0, 4, 0, 1);
    Matrix row(0, 1, 0, 4);
    const double plane[] = {0.6, 0, 0.8, -2};
    for (int32_t k = 1; k <= 4; ++k) {
        column(k, 1) = plane[k - 1];
        row(1, k) = plane[k - 1];
    }
    // Starts empty: the product must give it the rows of the left operand and the columns of the
    // right one.
    Matrix q;
    EXPECT_EQ(MatrixMultiply(column, row, q), 0);
    ExpectBounds(q, 0, 4, 0, 4);
    // Each element is a single product, for example q(1, 4) = 0.6 * -2, so exact comparison holds.
    for (int32_t i = 0; i <= 4; ++i)
        for (int32_t j = 0; j <= 4; ++j)
            EXPECT_EQ(q(i, j), i == 0 || j == 0 ? 0 : plane[i - 1] * plane[j - 1]) << i << ',' << j;

    // A point (x, y, z, 1) through the quadric as a row gives its row of products.
    Matrix point(0, 1, 0, 4);
    point(1, 1) = 1;
    point(1, 2) = 2;
    point(1, 3) = 3;
    point(1, 4) = 1;
    Matrix r;
    EXPECT_EQ(MatrixMultiply(point, q, r), 0);
    ExpectBounds(r, 0, 1, 0, 4);
    // Four rounded terms are added here, so the comparison allows a tiny difference.
    for (int32_t j = 1; j <= 4; ++j)
        EXPECT_DOUBLE_EQ(r(1, j), ProductAt(point, q, 1, j));
    EXPECT_TRUE(answers_.Requests().empty());
}

TEST_F(mdlMatrixFunctions, MatrixMultiplyComparesUpperBoundsOnly) {
    Matrix c = Filled(0, 2, 0, 2, 900);
    // The left operand's last column is 4 but the right one's last row is 1, so the call is
    // refused and c keeps its bounds and values.
    EXPECT_EQ(MatrixMultiply(Filled(0, 4, 0, 4, 0), Filled(0, 1, 0, 4, 0), c), -1);
    ExpectBounds(c, 0, 2, 0, 2);
    EXPECT_EQ(c(1, 1), 911);
    ASSERT_EQ(answers_.Requests().size(), 1u);
    EXPECT_EQ(answers_.Requests()[0].prompt,
              QStringLiteral(
                  "num of row in MatA != to num of columns in MatB. Matrix multiplication not possible"));
    EXPECT_EQ(answers_.Requests()[0].title, QStringLiteral("MatrixMultiply"));
    EXPECT_EQ(answers_.Requests()[0].style, vbOKOnly);

    // Lower bounds may differ: 1..4 by 1..4 times 0..4 by 0..4.
    const Matrix a = Filled(1, 4, 1, 4, 1);
    const Matrix b = Filled(0, 4, 0, 4, 3);
    EXPECT_EQ(MatrixMultiply(a, b, c), 0);
    ExpectBounds(c, 0, 4, 0, 4);
    for (int32_t i = 1; i <= 4; ++i)
        for (int32_t j = 1; j <= 4; ++j)
            EXPECT_EQ(c(i, j), ProductAt(a, b, i, j));
    // The left operand has no row 0, yet the result does, and it stays zero.
    EXPECT_EQ(c(0, 3), 0);
    // Still the one request from the refused call above.
    EXPECT_EQ(answers_.Requests().size(), 1u);
}

TEST_F(mdlMatrixFunctions, MatrixMultiplyIntoAnOperandKeepsTheProduct) {
    const Matrix b = Filled(0, 3, 0, 3, 2);
    Matrix a = Filled(0, 3, 0, 3, 1);
    // Kept because the call overwrites a, and the expected values need the old elements.
    const Matrix original = a;
    EXPECT_EQ(MatrixMultiply(a, b, a), 0);
    for (int32_t i = 1; i <= 3; ++i)
        for (int32_t j = 1; j <= 3; ++j)
            EXPECT_EQ(a(i, j), ProductAt(original, b, i, j));
    // This element held 1 before the call; zero shows that the whole matrix was replaced, not just
    // indexes 1 and up.
    EXPECT_EQ(a(0, 0), 0);
}

TEST_F(mdlMatrixFunctions, MatrixMultiplyOverflowRaises) {
    Matrix a(0, 1, 0, 1);
    // The only term, at k = 1, is this value squared, which exceeds the range of a double.
    a(1, 1) = std::numeric_limits<double>::max();
    Matrix c;
    EXPECT_EQ(ErrorOf([&] { MatrixMultiply(a, a, c); }), errOverflow);
}

TEST_F(mdlMatrixFunctions, MatrixTranspose) {
    const Matrix a = Filled(0, 4, 0, 1, 0);
    // Deliberately too large, so the bounds check shows that the result is resized to 0..1 by
    // 0..4. Index 0 is copied too, unlike in the sum and product.
    Matrix t = Filled(0, 7, 0, 7, 0);
    MatrixTranspose(a, t);
    ExpectBounds(t, 0, 1, 0, 4);
    for (int32_t i = 0; i <= 1; ++i)
        for (int32_t j = 0; j <= 4; ++j)
            EXPECT_EQ(t(i, j), a(j, i));

    // The shape changes from 5 by 2 to 2 by 5, so the source must be read before its storage is
    // replaced; same(1, 3) must be a(3, 1) = 31.
    Matrix same = a;
    MatrixTranspose(same, same);
    ExpectBounds(same, 0, 1, 0, 4);
    EXPECT_EQ(same(1, 3), a(3, 1));

    // The transpose starts at index 0, so lower bounds of 1 have no element (0, 0).
    Matrix out;
    EXPECT_EQ(ErrorOf([&] { MatrixTranspose(Filled(1, 4, 1, 4, 0), out); }), errSubscriptOutOfRange);
}

} // namespace
