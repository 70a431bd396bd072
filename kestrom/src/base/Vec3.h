#pragma once

#include <cmath>

namespace kestrom {

// A point or direction; plain aggregate so arrays of them stay tightly packed.
struct Vec3 {
    double x = 0, y = 0, z = 0;

    double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
};

inline Vec3 operator+(const Vec3& a, const Vec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(const Vec3& a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
inline double Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(const Vec3& a) {
    return std::sqrt(Dot(a, a));
}
// The length of `a`, and `a` scaled to unit length (zero for a zero `a`), also where the squares
// of its parts leave the range of a double (a light beyond 1e154 of the point it lights): then
// scaled down by its largest part first. The same values as Length and a * (1 / Length) wherever
// the length lies between 1e-150 and 1e150.
inline double LengthAndUnit(const Vec3& a, Vec3& unit) {
    const double length = Length(a);
    if (length >= 1e-150 && length <= 1e150) {
        unit = a * (1.0 / length);
        return length;
    }
    const double most = std::fmax(std::fabs(a.x), std::fmax(std::fabs(a.y), std::fabs(a.z)));
    if (!(most > 0) || !(most < INFINITY)) { // zero, or parts beyond any length
        unit = Vec3{};
        return length;
    }
    const Vec3 scaled{a.x / most, a.y / most, a.z / most};
    const double share = Length(scaled);
    unit = scaled * (1.0 / share);
    return most * share;
}
inline Vec3 Normalized(const Vec3& a) {
    const double l = Length(a);
    return l > 0 ? a * (1.0 / l) : Vec3{};
}
inline Vec3 Load3(const double* p) {
    return {p[0], p[1], p[2]};
}
// True when the three numbers at p are finite, as everything a world file keeps must be.
inline bool Finite3(const double* p) {
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}
inline void Store3(const Vec3& v, double* p) {
    p[0] = v.x;
    p[1] = v.y;
    p[2] = v.z;
}

// Rotation matrix, rows first; rotating by m then by its transpose restores a vector to rounding.
struct Mat3 {
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    Vec3 Apply(const Vec3& v) const {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }

    // Right-handed turn by `radians` about the unit axis `a` (Rodrigues' formula).
    static Mat3 AboutAxis(const Vec3& a, double radians) {
        const double c = std::cos(radians), s = std::sin(radians), t = 1 - c;
        Mat3 r;
        r.m[0][0] = t * a.x * a.x + c;
        r.m[0][1] = t * a.x * a.y - s * a.z;
        r.m[0][2] = t * a.x * a.z + s * a.y;
        r.m[1][0] = t * a.x * a.y + s * a.z;
        r.m[1][1] = t * a.y * a.y + c;
        r.m[1][2] = t * a.y * a.z - s * a.x;
        r.m[2][0] = t * a.x * a.z - s * a.y;
        r.m[2][1] = t * a.y * a.z + s * a.x;
        r.m[2][2] = t * a.z * a.z + c;
        return r;
    }
};

constexpr double kPi = 3.14159265358979323846;
inline double Radians(double degrees) {
    return degrees * kPi / 180.0;
}

} // namespace kestrom
