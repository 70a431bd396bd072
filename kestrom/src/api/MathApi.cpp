// The "math" family: small vector and plane helpers for callers without their own.
#include "base/Vec3.h"
#include "kestrom/kestrom.h"

#include <cmath>

using namespace kestrom;

extern "C" {

double QOR_math_get_distance(const double* p1, const double* p2) {
    return p1 && p2 ? Length(Load3(p1) - Load3(p2)) : 0;
}
double QOR_math_get_square_distance(const double* p1, const double* p2) {
    if (!p1 || !p2)
        return 0;
    const Vec3 d = Load3(p1) - Load3(p2);
    return Dot(d, d);
}
double QOR_math_get_vector_length(const double* v) {
    return v ? Length(Load3(v)) : 0;
}
double QOR_math_product(const double* v1, const double* v2) {
    return v1 && v2 ? Dot(Load3(v1), Load3(v2)) : 0;
}
void QOR_math_cross(const double* v1, const double* v2, double* result) {
    if (v1 && v2 && result)
        Store3(Cross(Load3(v1), Load3(v2)), result);
}
// The vector is changed in place; one of length zero is left as it was and reported with 0.
int32_t QOR_math_normalize_vector(double* v) {
    if (!v || Length(Load3(v)) == 0)
        return 0;
    Store3(Normalized(Load3(v)), v);
    return 1;
}
int32_t QOR_math_get_plane_point_relations(const double* plane, const double* point, double thickness) {
    if (!plane || !point)
        return -1;
    const Vec3 n = Load3(plane);
    const double len = Length(n);
    if (len == 0)
        return -1;
    // Dividing by the normal's length gives a true distance, so the plane need not be normalized
    // and thickness is in world units. For the plane (0, 0, 2, -6) and the point (0, 0, 5), it is
    // (10 - 6) / 2 = 2, in front unless the thickness is 2 or more.
    const double d = (Dot(n, Load3(point)) + plane[3]) / len;
    if (std::fabs(d) <= std::fabs(thickness))
        return 0;
    return d > 0 ? 1 : 2;
}
int32_t QOR_math_points_to_plane(double* plane, const double* p1, const double* p2, const double* p3) {
    if (!plane || !p1 || !p2 || !p3)
        return 0;
    const Vec3 a = Load3(p1), b = Load3(p2), c = Load3(p3);
    // Clockwise points seen from the front: the front normal is (c - a) x (b - a).
    const Vec3 n = Normalized(Cross(c - a, b - a));
    // Points on one line, or two that coincide, span no plane.
    if (Length(n) == 0)
        return 0;
    Store3(n, plane);
    // Chosen so that the first point gives zero in the plane equation: with the normal (0, 0, 1)
    // and a point at height 3 it is -3.
    plane[3] = -Dot(n, a);
    return 1;
}
int32_t QOR_math_is_clockwise_from_direction(const double* view, const double* p1, const double* p2,
                                             const double* p3) {
    if (!view || !p1 || !p2 || !p3)
        return 0;
    const Vec3 a = Load3(p1), b = Load3(p2), c = Load3(p3);
    // Seen looking along view, the turn is clockwise when its right-hand normal points away.
    return Dot(Cross(b - a, c - b), Load3(view)) > 0 ? 1 : 0;
}
int32_t QOR_math_is_clockwise(const double* p1, const double* p2, const double* p3) {
    // Clockwise here means as seen from above. (0, 0, 0), (0, 1, 0), (1, 0, 0) gives 1; points on
    // one line give 0, just as a counterclockwise turn does.
    const double down[3] = {0, 0, -1};
    return QOR_math_is_clockwise_from_direction(down, p1, p2, p3);
}
int32_t QOR_math_does_segment_intersect_plane(const double* plane, const double* p1, const double* p2,
                                              double* hit) {
    if (!plane || !p1 || !p2 || !hit)
        return 0;
    const Vec3 n = Load3(plane), a = Load3(p1), b = Load3(p2);
    const double da = Dot(n, a) + plane[3], db = Dot(n, b) + plane[3];
    // An end lying on the plane counts as a hit. Equal values mean a segment parallel to the plane
    // or within it, and would make the division below one by zero.
    if ((da > 0 && db > 0) || (da < 0 && db < 0) || da == db)
        return 0;
    // The normal's length cancels in the ratio. With da = 3 and db = -1, the hit lies 3/4 of the
    // way from p1 to p2.
    Store3(a + (b - a) * (da / (da - db)), hit);
    return 1;
}
int32_t QOR_math_get_closest_point_on_line(const double* p, const double* a, const double* b,
                                           double* closest) {
    if (!p || !a || !b || !closest)
        return 0;
    const Vec3 va = Load3(a), ab = Load3(b) - va;
    const double l2 = Dot(ab, ab);
    if (l2 == 0)
        return 0;
    // The factor is not limited to 0..1, because the line has no ends: for a = (0, 0, 0), b = (2,
    // 0, 0) and p = (5, 1, 0) it is 10 / 4 = 2.5, giving (5, 0, 0).
    Store3(va + ab * (Dot(Load3(p) - va, ab) / l2), closest);
    return 1;
}
double QOR_math_get_distance_between_point_and_line(const double* p, const double* a, const double* b) {
    double c[3];
    if (!p || !a || !b)
        return 0;
    // When a and b coincide there is no line, and the distance to that single point is given.
    if (!QOR_math_get_closest_point_on_line(p, a, b, c))
        return QOR_math_get_distance(p, a);
    return QOR_math_get_distance(p, c);
}
int32_t QOR_math_is_point_on_segment(const double* p, const double* start, const double* end) {
    if (!p || !start || !end)
        return 0;
    const Vec3 s = Load3(start), d = Load3(end) - s, q = Load3(p) - s;
    const double l2 = Dot(d, d);
    if (l2 == 0)
        return Length(q) <= 1e-9 ? 1 : 0;
    const double t = Dot(q, d) / l2;
    // The slack on t is a fraction of the segment's length, while the one across the segment is a
    // distance.
    return t >= -1e-12 && t <= 1 + 1e-12 && Length(q - d * t) <= 1e-9 ? 1 : 0;
}
int32_t QOR_math_get_reflected_direction(const double* normal, const double* hitting, double* reflected) {
    if (!normal || !hitting || !reflected)
        return 0;
    const Vec3 n = Normalized(Load3(normal));
    if (Length(n) == 0)
        return 0;
    const Vec3 h = Load3(hitting);
    // The part along the normal is reversed and the rest kept, so either sign of the normal gives
    // the same result: (1, 0, -1) on the normal (0, 0, 1) becomes (1, 0, 1).
    Store3(h - n * (2 * Dot(h, n)), reflected);
    return 1;
}

} // extern "C"
