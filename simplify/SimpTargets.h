#pragma once

#include "simplify/SimpRecords.h"

// The arithmetic of an edge's target and cost, shared by the costing and by the mesh, which
// makes a target left due when it is first read: both must give the same bits from the same
// quadric.

namespace simptarget {

// Whether every value is finite, in one test rather than one each: v * 0 is zero for a finite v
// and NaN otherwise, and a sum of zeros is zero.
template <typename... V> [[gnu::always_inline]] inline bool AllFinite(V... v) {
    return ((v * 0) + ...) == 0;
}

// The free target, the minimum of the quadric Q, by elimination without pivoting; false when
// a divisor is zero or a step overflows or is undefined, which sends the placement to the
// fallback. Every step is made and all are tested at the end: a division by zero or a step
// that is not finite gives no error on its way, and the answer is false all the same.
[[gnu::always_inline]] inline bool FreeTarget(const SimpQuadric& Q, Vector3D& Target) {
    const auto& q = Q.q;
    const double q11 = q[0], q12 = q[1], q13 = q[2], q14 = q[3];
    const double q22 = q[4], q23 = q[5], q24 = q[6], q33 = q[7], q34 = q[8];
    if (q11 == 0)
        return false;
    const double a = q12 / q11;
    const double b = q13 / q11;
    const double m22 = q22 - a * q12;
    const double m23 = q23 - a * q13;
    const double r2 = q24 - a * q14;
    const double m32 = q23 - a * q13;
    const double m33 = q33 - b * q13;
    const double r3 = q34 - b * q14;
    const double num = m32 * r2 - m22 * r3;
    const double den = m22 * m33 - m32 * m23;
    const double z = num / den;
    const double yNum = -m23 * z - r2;
    const double y = yNum / m22;
    const double xNum = -q12 * y - q13 * z - q14;
    const double x = xNum / q11;
    if (den == 0 || m22 == 0 || !AllFinite(a, b, m22, m23, r2, m33, r3, num, den, z, yNum, y, xNum, x))
        return false;
    Target = {x, y, z};
    return true;
}

// The point of the segment from a to b where the quadric Q is least; false when the placement
// needs the fallback (no minimum, an overflow or an undefined result).
[[gnu::always_inline]] inline bool TargetOnEdge(const SimpQuadric& Q, const Vector3D& a, const Vector3D& b,
                                                Vector3D& Target) {
    const auto& q = Q.q;
    const double ax = a[0], ay = a[1], az = a[2];
    const double ex = b[0] - ax, ey = b[1] - ay, ez = b[2] - az;
    // The bilinear form of (e, 0) and (a, 1), and the quadratic form of e.
    const double N = q[0] * ax * ex + q[1] * (ax * ey + ay * ex) + q[2] * (ax * ez + az * ex) + q[3] * ex +
                     q[4] * ay * ey + q[5] * (ay * ez + az * ey) + q[6] * ey + q[7] * az * ez + q[8] * ez;
    const double D = q[0] * ex * ex + 2 * q[1] * ex * ey + 2 * q[2] * ex * ez + q[4] * ey * ey +
                     2 * q[5] * ey * ez + q[7] * ez * ez;
    double t = -N / D;
    if (D == 0 || !AllFinite(ex, ey, ez, N, D, t))
        return false;
    if (t < 0)
        t = 0;
    else if (t > 1)
        t = 1;
    const Vector3D target{ax + t * ex, ay + t * ey, az + t * ez};
    if (!AllFinite(target[0], target[1], target[2]))
        return false;
    Target = target;
    return true;
}

// (x, y, z, 1)·M·(x, y, z, 1)ᵀ for the sum M of two quadrics: vᵀ·M first, then that row times
// v, each sum running over the indices in order from 0 (and starting from 0, which turns a -0
// into 0). The fourth coordinate is 1, so its products are the entries themselves.
[[gnu::always_inline]] inline double QuadraticForm(const SimpQuadric& Sum, const Vector3D& T) {
    const auto& q = Sum.q;
    const double x = T[0], y = T[1], z = T[2];
    double r0 = 0, r1 = 0, r2 = 0, r3 = 0;
    r0 += x * q[0];
    r1 += x * q[1];
    r2 += x * q[2];
    r3 += x * q[3];
    r0 += y * q[1];
    r1 += y * q[4];
    r2 += y * q[5];
    r3 += y * q[6];
    r0 += z * q[2];
    r1 += z * q[5];
    r2 += z * q[7];
    r3 += z * q[8];
    r0 += q[3];
    r1 += q[6];
    r2 += q[8];
    r3 += q[9];
    double cost = 0;
    cost += r0 * x;
    cost += r1 * y;
    cost += r2 * z;
    cost += r3;
    return cost;
}

} // namespace simptarget
