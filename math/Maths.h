#pragma once

#include "math/MathChecks.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

// The editor's shared geometry: vectors, lengths, angles, rotations, planes, projections and
// crossings. Arrays belong to the caller and are passed by reference; results go into arrays
// the caller has sized. Nothing keeps state and nothing allocates. A fault raises the numbered
// run-time error (5 invalid argument, 6 overflow, 9 subscript, 11 division by zero) to the
// caller, except in angleBetVectors, IntersectLineWithPlane and CopyLinearArray, which say
// what they do instead. Angles are degrees, except the radians of Atn2.

// A point or direction: x, y, z.
using Vector3D = std::array<double, 3>;
// The plane a·x + b·y + c·z + d = 0 as a, b, c, d; the normal (a, b, c) may have any length.
using PlaneEquation = std::array<double, 4>;
// Minimum x, y, z, then maximum x, y, z: the engine's bounding-box order.
using BoxExtents = std::array<double, 6>;
// A point in a plane: x, y.
using Point2D = std::array<double, 2>;
// A point in pixels: x, y.
using PixelPoint2D = std::array<int32_t, 2>;

template <typename T> struct IsXyzArray : std::false_type {};
template <std::size_t N> struct IsXyzArray<std::array<double, N>> : std::bool_constant<(N >= 3)> {};

// A double array whose indexes 0 to 2 are x, y, z: a Vector3D, or a longer array such as a
// PlaneEquation, whose first three values are its normal. The 3-D helpers touch only 0 to 2.
template <typename T>
concept XyzArray = IsXyzArray<std::remove_cvref_t<T>>::value;

// ---- Components ---------------------------------------------------------------------------

// Dest = Src (destination first).
void CopyVector(XyzArray auto& Dest, const XyzArray auto& Src) {
    Dest[0] = Src[0];
    Dest[1] = Src[1];
    Dest[2] = Src[2];
}

void SetVector(XyzArray auto& Vec, double X, double Y, double Z) {
    Vec[0] = X;
    Vec[1] = Y;
    Vec[2] = Z;
}

// Vec += Offset.
void AddToVector(XyzArray auto& Vec, const XyzArray auto& Offset) {
    for (std::size_t k = 0; k < 3; ++k)
        Vec[k] = CheckedValue(Vec[k] + Offset[k]);
}

// Result = ToPt - FromPt.
void VectorFromTo(const XyzArray auto& FromPt, const XyzArray auto& ToPt, XyzArray auto& Result) {
    for (std::size_t k = 0; k < 3; ++k)
        Result[k] = CheckedValue(ToPt[k] - FromPt[k]);
}

void ScaleVector(XyzArray auto& Vec, double Factor) {
    for (std::size_t k = 0; k < 3; ++k)
        Vec[k] = CheckedValue(Factor * Vec[k]);
}

void NegateVector(XyzArray auto& Vec) {
    Vec[0] = -Vec[0];
    Vec[1] = -Vec[1];
    Vec[2] = -Vec[2];
}

// ---- Lengths and distances ----------------------------------------------------------------

double VectorLength(const XyzArray auto& Vec) {
    return CheckedSqrt(Vec[0] * Vec[0] + Vec[1] * Vec[1] + Vec[2] * Vec[2]);
}

// Result = Vec / its length. A zero vector raises overflow (0 / 0).
void Normalize(const XyzArray auto& Vec, XyzArray auto& Result) {
    const double length = VectorLength(Vec);
    for (std::size_t k = 0; k < 3; ++k)
        Result[k] = CheckedDivide(Vec[k], length);
}

// The squared distance of P and Q, for comparisons that need no root.
double SqrDistance(const XyzArray auto& P, const XyzArray auto& Q) {
    const double dx = P[0] - Q[0];
    const double dy = P[1] - Q[1];
    const double dz = P[2] - Q[2];
    return CheckedValue(dx * dx + dy * dy + dz * dz);
}

// Euclidean distance over P's indexes (P's length sets the dimension, 2 or 3); Q must be at
// least as long (error 9).
double Distance(std::span<const double> P, std::span<const double> Q);

// As Distance, for pixels; each difference must fit in 32 bits (error 6).
double GetScreenDistance(std::span<const int32_t> P, std::span<const int32_t> Q);

// ---- Angles and rotations -----------------------------------------------------------------

// Polar angle of (X, Y) in radians, in (-pi/2, 3·pi/2], using pi = 3.14159265359; (0, 0) gives
// pi/2.
double Atn2(double X, double Y);

// Angle between two vectors in degrees, 0 to 180. A zero vector logs the warning
// "angleBetVectors: invalid vector" and gives 0; nothing is raised for it.
double angleBetVectors(const Vector3D& V1, const Vector3D& V2);

// The same for longer arrays (a plane's normal); only indexes 0 to 2 are read.
template <XyzArray A, XyzArray B> double angleBetVectors(const A& V1, const B& V2) {
    return angleBetVectors(Vector3D{V1[0], V1[1], V1[2]}, Vector3D{V2[0], V2[1], V2[2]});
}

// Angle in degrees between Vec and the plane whose normal is Normal: 90 - the angle between
// them.
double AngleToPlane(const XyzArray auto& Vec, const XyzArray auto& Normal) {
    return 90 - angleBetVectors(Vec, Normal);
}

// Turns (X, Y) about the origin by Angle degrees, +x toward +y. The results may be X and Y
// themselves.
void Rotate2D(double X, double Y, double Angle, double& ResultX, double& ResultY);

// Turns Point about Pivot by Angle degrees in the x-y plane.
void RotateAboutPivot(const Point2D& Point, const Point2D& Pivot, double Angle, Point2D& Result);

// Turns Point in place by Angle degrees about the axis (0 x, 1 y, 2 z) through Pivot, in the
// same cyclic sense about each axis: y toward z, z toward x, x toward y. Any other axis leaves
// the point where it was.
void RotateAboutPivotAxis(XyzArray auto& Point, double Angle, int32_t Axis, const XyzArray auto& Pivot) {
    VectorFromTo(Pivot, Point, Point);
    switch (Axis) {
    case 0:
        Rotate2D(Point[1], Point[2], Angle, Point[1], Point[2]);
        break;
    case 1:
        // The pair is (x, z), so the angle is negated to keep z turning toward x.
        Rotate2D(Point[0], Point[2], -Angle, Point[0], Point[2]);
        break;
    case 2:
        Rotate2D(Point[0], Point[1], Angle, Point[0], Point[1]);
        break;
    default:
        break;
    }
    AddToVector(Point, Pivot);
}

// Result = Origin + Distance · Direction, then ZOffset added to z. Direction is not normalised.
// With Negate, Direction is negated in place first and stays so for the caller. Result may be
// Origin.
void PointAlongDirection(XyzArray auto& Result, const XyzArray auto& Origin, XyzArray auto& Direction,
                         bool Negate, double Distance, double ZOffset) {
    if (Negate)
        NegateVector(Direction);
    for (std::size_t k = 0; k < 3; ++k)
        Result[k] = CheckedValue(Distance * Direction[k] + Origin[k]);
    Result[2] = CheckedValue(Result[2] + ZOffset);
}

// ---- Planes -------------------------------------------------------------------------------

// The plane through three points; its normal is (P2 - P1) × (P3 - P1), not normalised.
// Collinear points give a zero normal and d = 0, without error.
void PlaneFromPoints(const XyzArray auto& P1, const XyzArray auto& P2, const XyzArray auto& P3,
                     PlaneEquation& Plane) {
    const double x1 = P1[0], y1 = P1[1], z1 = P1[2];
    const double x2 = P2[0], y2 = P2[1], z2 = P2[2];
    const double x3 = P3[0], y3 = P3[1], z3 = P3[2];
    // Every point is read before Plane is written, so Plane may be one of the points' arrays.
    const double a = CheckedValue(y1 * (z2 - z3) + y2 * (z3 - z1) + y3 * (z1 - z2));
    const double b = CheckedValue(z1 * (x2 - x3) + z2 * (x3 - x1) + z3 * (x1 - x2));
    const double c = CheckedValue(x1 * (y2 - y3) + x2 * (y3 - y1) + x3 * (y1 - y2));
    const double d =
        CheckedValue(-(x1 * (y2 * z3 - y3 * z2) + x2 * (y3 * z1 - y1 * z3) + x3 * (y1 * z2 - y2 * z1)));
    Plane[0] = a;
    Plane[1] = b;
    Plane[2] = c;
    Plane[3] = d;
}

// Signed distance of Point from Plane, positive on the side the normal points to. A zero
// normal raises an error.
double DistanceToPlane(const XyzArray auto& Point, const PlaneEquation& Plane) {
    const double value =
        CheckedValue(Plane[0] * Point[0] + Plane[1] * Point[1] + Plane[2] * Point[2] + Plane[3]);
    return CheckedDivide(value, CheckedSqrt(Plane[0] * Plane[0] + Plane[1] * Plane[1] + Plane[2] * Plane[2]));
}

// Foot of the perpendicular from Point on Plane. A zero normal raises an error.
void ProjectPointOnPlane(const XyzArray auto& Point, const PlaneEquation& Plane, XyzArray auto& Result) {
    const double a = Plane[0], b = Plane[1], c = Plane[2];
    const double value = CheckedValue(a * Point[0] + b * Point[1] + c * Point[2] + Plane[3]);
    const double t = CheckedDivide(-value, CheckedValue(a * a + b * b + c * c));
    // Component k reads only index k of Point and Plane, so Result may alias either.
    Result[0] = CheckedValue(Point[0] + t * a);
    Result[1] = CheckedValue(Point[1] + t * b);
    Result[2] = CheckedValue(Point[2] + t * c);
}

// Where the infinite line through LineA and LineB meets Plane: 0 with Result written, or -1
// with Result untouched when anything fails (a line parallel to the plane, a degenerate line,
// an overflow). Never raises.
int32_t IntersectLineWithPlane(const XyzArray auto& LineA, const XyzArray auto& LineB,
                               const PlaneEquation& Plane, XyzArray auto& Result) {
    const Vector3D a{LineA[0], LineA[1], LineA[2]};
    const Vector3D dir{LineB[0] - a[0], LineB[1] - a[1], LineB[2] - a[2]};
    const double along = Plane[0] * dir[0] + Plane[1] * dir[1] + Plane[2] * dir[2];
    const double value = Plane[0] * a[0] + Plane[1] * a[1] + Plane[2] * a[2] + Plane[3];
    if (along == 0 || !std::isfinite(along) || !std::isfinite(value))
        return -1;
    const double t = -value / along;
    const Vector3D hit{a[0] + t * dir[0], a[1] + t * dir[1], a[2] + t * dir[2]};
    if (!std::isfinite(hit[0]) || !std::isfinite(hit[1]) || !std::isfinite(hit[2]))
        return -1;
    CopyVector(Result, hit);
    return 0;
}

// ---- Lines and segments -------------------------------------------------------------------

// Foot of the perpendicular from Point on the infinite line through LineA and LineB, over
// Point's indexes (2 or 3). LineA = LineB gives LineB. The other arrays must be at least as
// long as Point (error 9). Result may alias any input.
void NearestPointOnLine(std::span<const double> Point, std::span<const double> LineA,
                        std::span<const double> LineB, std::span<double> Result);

// As NearestPointOnLine in pixels, in 32-bit integer arithmetic (error 6 when it leaves that
// range), the result rounded halves to even.
void NearestPointOnLine2D(std::span<const int32_t> Point, std::span<const int32_t> LineA,
                          std::span<const int32_t> LineB, std::span<int32_t> Result);

// Crossing of segment A1-A2 with segment B1-B2, end points included. Returns true when they do
// not cross (parallel and collinear segments included), leaving Result as it was; false with
// the crossing in Result.
bool SegmentIntersect(const PixelPoint2D& A1, const PixelPoint2D& A2, const Point2D& B1, const Point2D& B2,
                      Point2D& Result);

// ---- Comparison and copy ------------------------------------------------------------------

// True when x, y and z agree after rounding each to six decimals, halves to even.
bool IsSameVector(const Vector3D& A, const Vector3D& B);

// Dest(i) = Src(i) for every index of Dest. When Src is too short, or Dest has no elements, the
// copy stops where it is, a warning goes to the error log and the call returns normally.
void CopyLinearArray(std::span<double> Dest, std::span<const double> Src);

// ---- Steps ------------------------------------------------------------------------------------

// A step for controls whose arrows move something of size extent: extent / divisions, rounded
// to 1, 2 or 5 times a power of ten (so steps read as round numbers); 1 for an extent that is
// not a positive finite number.
double RoundStep(double extent, double divisions);
