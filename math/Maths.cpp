/*
 * Computes distances, angles, rotations, nearest points, crossings and step sizes on arrays the
 * caller owns. Functions that raise on a short array compare the lengths before they read an
 * element. Floating-point sums mostly run unchecked and are tested once at the end, because an
 * infinity or NaN survives further adding. Both the angle between vectors and the rotations go
 * through Atn2, and RotateAboutPivot is Rotate2D on shifted coordinates.
 */
#include "math/Maths.h"

#include "math/MathReports.h"

#include <QString>
#include <cmath>

namespace {

// Degrees and radians convert with this value of pi; Atn2 keeps the shorter one it has always
// used, so exactly opposite vectors come out a hair above 180 degrees.
constexpr double kDegreesPi = 3.14159265358979;
constexpr double kAtn2Pi = 3.14159265359;

void RequireAtLeast(std::size_t size, std::size_t needed) {
    if (size < needed)
        RaiseRunTimeError(errSubscriptOutOfRange);
}

// x rounded to six decimals, halves to the even digit. Values too large to carry six decimals
// are already exact at that precision.
double RoundTo6(double x) {
    const double scaled = x * 1e6;
    if (!std::isfinite(scaled))
        return x;
    return std::nearbyint(scaled) / 1e6;
}

// Subtracts in 64 bits first, so the result cannot wrap before CheckedLong tests it.
int32_t Difference32(int32_t a, int32_t b) {
    return CheckedLong(static_cast<int64_t>(a) - b);
}

} // namespace

double Distance(std::span<const double> P, std::span<const double> Q) {
    RequireAtLeast(P.size(), 1);
    RequireAtLeast(Q.size(), P.size());
    double sum = 0;
    for (std::size_t i = 0; i < P.size(); ++i) {
        const double d = P[i] - Q[i];
        sum += d * d;
    }
    // Squares that overflowed reach this point as an infinity, and CheckedSqrt raises error 6 for
    // it.
    return CheckedSqrt(sum);
}

double GetScreenDistance(std::span<const int32_t> P, std::span<const int32_t> Q) {
    RequireAtLeast(P.size(), 1);
    RequireAtLeast(Q.size(), P.size());
    double sum = 0;
    for (std::size_t i = 0; i < P.size(); ++i) {
        // Only the difference has to fit in 32 bits; its square is formed as a double, so distant
        // pixels do not overflow there.
        const double d = Difference32(P[i], Q[i]);
        sum += d * d;
    }
    return CheckedSqrt(sum);
}

// atan covers only the right half-plane, so half a turn is added for negative X: (-1, -1) gives
// atan(1) + pi, or 225 degrees, while (1, -1) stays at -45. X = 0 is handled first because the
// quotient would divide by zero.
double Atn2(double X, double Y) {
    if (X == 0)
        return Y < 0 ? 3 * kAtn2Pi / 2 : kAtn2Pi / 2;
    const double angle = std::atan(CheckedDivide(Y, X));
    return X > 0 ? angle : angle + kAtn2Pi;
}

double angleBetVectors(const Vector3D& V1, const Vector3D& V2) {
    const double length1 = VectorLength(V1);
    const double length2 = VectorLength(V2);
    if (length1 == 0 || length2 == 0) {
        MathWarning(QStringLiteral("angleBetVectors: invalid vector"));
        return 0;
    }
    const double p = CheckedValue(length2 * length1);
    const double d = CheckedValue(V1[0] * V2[0] + V1[1] * V2[1] + V1[2] * V2[2]);
    // Perpendicular vectors return exactly 90; through Atn2 the two values of pi would make it
    // slightly more.
    if (CheckedDivide(d, p) == 0)
        return 90;
    // The sine term from the cosine; rounding can push it just below zero for parallel vectors.
    double s2 = CheckedValue(p * p - d * d);
    if (s2 < 0)
        s2 = 0;
    // d is p times the cosine and the root is p times the sine, so p cancels in Atn2. For (1, 0,
    // 0) and (1, 1, 0), d = 1 and s2 = 2 - 1 = 1, which gives 45 degrees.
    return Atn2(d, std::sqrt(s2)) * 180 / kDegreesPi;
}

// Works in polar form: (1, 0) turned by 90 has r = 1 and theta = 0, and lands on (0, 1) within
// rounding. At the origin theta is arbitrary, but r = 0 makes it harmless.
void Rotate2D(double X, double Y, double Angle, double& ResultX, double& ResultY) {
    const double a = CheckedValue(Angle * kDegreesPi / 180);
    const double r = CheckedSqrt(X * X + Y * Y);
    const double theta = Atn2(X, Y);
    const double x = r * std::cos(theta + a);
    const double y = r * std::sin(theta + a);
    ResultX = x;
    ResultY = y;
}

// Both differences are taken before Result is written, and each component then reads only its own
// Pivot index, so Result may be Point or Pivot.
void RotateAboutPivot(const Point2D& Point, const Point2D& Pivot, double Angle, Point2D& Result) {
    const double dx = CheckedValue(Point[0] - Pivot[0]);
    const double dy = CheckedValue(Point[1] - Pivot[1]);
    double rx = 0;
    double ry = 0;
    Rotate2D(dx, dy, Angle, rx, ry);
    Result[0] = CheckedValue(rx + Pivot[0]);
    Result[1] = CheckedValue(ry + Pivot[1]);
}

void NearestPointOnLine(std::span<const double> Point, std::span<const double> LineA,
                        std::span<const double> LineB, std::span<double> Result) {
    const std::size_t n = Point.size();
    RequireAtLeast(n, 1);
    RequireAtLeast(LineA.size(), n);
    RequireAtLeast(LineB.size(), n);
    RequireAtLeast(Result.size(), n);
    double s1 = 0;
    double s2 = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double e = LineB[i] - LineA[i];
        s1 += (LineB[i] - Point[i]) * e;
        s2 += (LineA[i] - Point[i]) * e;
    }
    CheckedValue(s1);
    CheckedValue(s2);
    // Each step below reads index i only, so Result may alias an input.
    if (s1 == 0) {
        for (std::size_t i = 0; i < n; ++i)
            Result[i] = LineB[i];
        return;
    }
    // The foot is the weighted mean (t * B + A) / (t + 1). For A = (0, 0), B = (4, 0) and Point =
    // (1, 3), s1 = 12 and s2 = -4, so t = 1/3, k = 4/3 and x = (4/3) / (4/3) = 1.
    const double t = CheckedDivide(-s2, s1);
    const double k = t + 1;
    if (k == 0)
        return;
    for (std::size_t i = 0; i < n; ++i)
        Result[i] = CheckedValue((t * LineB[i] + LineA[i]) / k);
}

void NearestPointOnLine2D(std::span<const int32_t> Point, std::span<const int32_t> LineA,
                          std::span<const int32_t> LineB, std::span<int32_t> Result) {
    const std::size_t n = Point.size();
    RequireAtLeast(n, 1);
    RequireAtLeast(LineA.size(), n);
    RequireAtLeast(LineB.size(), n);
    RequireAtLeast(Result.size(), n);
    int32_t s1 = 0;
    int32_t s2 = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const int32_t e = Difference32(LineB[i], LineA[i]);
        // Each product and each running sum must fit in 32 bits: a 50000-pixel horizontal line
        // with Point at LineA needs 2500000000 and raises error 6.
        s1 = CheckedLong(static_cast<int64_t>(s1) +
                         CheckedLong(static_cast<int64_t>(Difference32(LineB[i], Point[i])) * e));
        s2 = CheckedLong(static_cast<int64_t>(s2) +
                         CheckedLong(static_cast<int64_t>(Difference32(LineA[i], Point[i])) * e));
    }
    if (s1 == 0) {
        for (std::size_t i = 0; i < n; ++i)
            Result[i] = LineB[i];
        return;
    }
    // The negation is done in 64 bits because the smallest 32-bit integer has no positive
    // counterpart; that value raises overflow.
    const double t = static_cast<double>(CheckedLong(-static_cast<int64_t>(s2))) / s1;
    const double k = t + 1;
    for (std::size_t i = 0; i < n; ++i)
        Result[i] = CLng(CheckedDivide(t * LineB[i] + LineA[i], k));
}

bool SegmentIntersect(const PixelPoint2D& A1, const PixelPoint2D& A2, const Point2D& B1, const Point2D& B2,
                      Point2D& Result) {
    const double x1 = A1[0], y1 = A1[1], x2 = A2[0], y2 = A2[1];
    const double x3 = B1[0], y3 = B1[1], x4 = B2[0], y4 = B2[1];
    const double den = CheckedValue((x2 - x1) * (y4 - y3) - (y2 - y1) * (x4 - x3));
    if (den == 0)
        return true;
    // ua and ub are the crossing's fractions along A and B, and both must lie in 0 to 1. For A
    // from (0, 0) to (4, 0) and B from (1, -1) to (1, 3), den = 16 and both are 4 / 16 = 0.25, so
    // the crossing is (1, 0).
    const double ua = CheckedDivide(CheckedValue((y1 - y3) * (x4 - x3) - (y4 - y3) * (x1 - x3)), den);
    const double ub = CheckedDivide(CheckedValue((x2 - x1) * (y1 - y3) - (y2 - y1) * (x1 - x3)), den);
    if (ua < 0 || ua > 1 || ub < 0 || ub > 1)
        return true;
    Result[0] = (x2 - x1) * ua + x1;
    Result[1] = (y2 - y1) * ua + y1;
    return false;
}

bool IsSameVector(const Vector3D& A, const Vector3D& B) {
    for (std::size_t k = 0; k < 3; ++k) {
        // This is a comparison of rounded values, not a tolerance: 0.0000004 and 0.0000006 round
        // to 0 and 0.000001 and so differ.
        if (RoundTo6(A[k]) != RoundTo6(B[k]))
            return false;
    }
    return true;
}

void CopyLinearArray(std::span<double> Dest, std::span<const double> Src) {
    // A longer Src fits and its rest is ignored. With three elements in Dest and two in Src, two
    // are copied, the third keeps its old value and the warning follows.
    const bool fits = !Dest.empty() && Src.size() >= Dest.size();
    const std::size_t count = Dest.size() < Src.size() ? Dest.size() : Src.size();
    for (std::size_t i = 0; i < count; ++i)
        Dest[i] = Src[i];
    if (!fits)
        MathWarning(QStringLiteral("CopyLinearArray: Array bounds dont match\nDetails: Subscript out of range"));
}

double RoundStep(double extent, double divisions) {
    const double raw = extent / divisions;
    // Zero divisions also end here, since the quotient is then an infinity or NaN.
    if (!std::isfinite(raw) || raw <= 0)
        return 1.0;
    // Splits raw into a power of ten and a mantissa from 1 up to 10: 300 / 8 = 37.5 gives 10 and
    // 3.75, which rounds to 5, so the step is 50.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double mantissa = raw / power;
    const double round = mantissa < 1.5 ? 1 : mantissa < 3.5 ? 2 : mantissa < 7.5 ? 5 : 10;
    return round * power;
}
