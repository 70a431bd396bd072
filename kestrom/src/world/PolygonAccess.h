#pragma once

// Small helpers shared by the polygon and group edit and query entry points.
#include "world/World.h"

#include <vector>

namespace kestrom::access {

inline World& W() {
    return World::Get();
}

// The outline of a polygon (store index).
inline std::vector<Vec3> Outline(uint32_t polygon) {
    const Polygon& p = W().polygons[polygon];
    std::vector<Vec3> o(p.count);
    for (uint32_t i = 0; i < p.count; ++i)
        o[i] = W().PointPos(p.firstPoint + i);
    return o;
}

// The unit front normal (the clockwise side), zero for no area.
inline Vec3 Front(uint32_t polygon) {
    return Normalized(W().NewellNormal(W().polygons[polygon]) * -1.0);
}

// Values of a polygon for reading (defaults when it keeps none).
inline PolygonValues ValuesOf(uint32_t handle) {
    const auto it = W().polygonValues.find(handle);
    return it == W().polygonValues.end() ? PolygonValues{} : it->second;
}

// Changes a polygon's stored values, keeping the map free of defaults.
template <class F> void EditValues(uint32_t handle, F&& f) {
    PolygonValues v = ValuesOf(handle);
    f(v);
    if (v.IsDefault())
        W().polygonValues.erase(handle);
    else
        W().polygonValues[handle] = v;
}

// Moves every point of a polygon by f (position to position); normals by g when given.
template <class F> void MapPoints(uint32_t polygon, F&& f) {
    Polygon& p = W().polygons[polygon];
    for (uint32_t i = p.firstPoint, e = p.firstPoint + p.count; i < e; ++i)
        Store3(f(W().PointPos(i)), W().points[i].xyz);
    W().PointsChanged(polygon);
}

// Turns a polygon's points (and stored normals) by r about pivot.
inline void TurnPolygon(uint32_t polygon, const Mat3& r, const Vec3& pivot) {
    Polygon& p = W().polygons[polygon];
    for (uint32_t i = p.firstPoint, e = p.firstPoint + p.count; i < e; ++i) {
        Store3(pivot + r.Apply(W().PointPos(i) - pivot), W().points[i].xyz);
        const Normal3 n = W().NormalOf(i);
        if (n[0] != 0 || n[1] != 0 || n[2] != 0) {
            const Vec3 t = r.Apply({n[0], n[1], n[2]});
            W().SetNormal(i, {static_cast<float>(t.x), static_cast<float>(t.y), static_cast<float>(t.z)});
        }
    }
    W().PointsChanged(polygon);
}

// The turn that takes unit vector a onto unit vector b by the shortest way (about a x b; for
// opposite vectors, half a turn about any axis across a).
inline Mat3 TurnOnto(const Vec3& a, const Vec3& b) {
    const Vec3 axis = Cross(a, b);
    const double s = Length(axis), c = Dot(a, b);
    if (s < 1e-15) {
        if (c > 0)
            return Mat3{};
        const Vec3 across = std::fabs(a.x) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        return Mat3::AboutAxis(Normalized(Cross(a, across)), kPi);
    }
    return Mat3::AboutAxis(axis * (1.0 / s), std::atan2(s, c));
}

// A 3 by 3 matrix, rows first, from nine numbers; false unless it is a turn (orthonormal with
// determinant 1), which keeps shapes and a group's own axes as they are.
inline bool RotationFrom(const double* m, Mat3& r) {
    for (int i = 0; i < 9; ++i) {
        if (!std::isfinite(m[i]))
            return false;
        r.m[i / 3][i % 3] = m[i];
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double d = 0;
            for (int k = 0; k < 3; ++k)
                d += r.m[i][k] * r.m[j][k];
            if (std::fabs(d - (i == j ? 1.0 : 0.0)) > 1e-6)
                return false;
        }
    const Vec3 r0{r.m[0][0], r.m[0][1], r.m[0][2]}, r1{r.m[1][0], r.m[1][1], r.m[1][2]},
        r2{r.m[2][0], r.m[2][1], r.m[2][2]};
    return Dot(Cross(r0, r1), r2) > 0;
}

} // namespace kestrom::access
