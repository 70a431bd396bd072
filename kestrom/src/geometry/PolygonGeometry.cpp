/*
 * Answers questions about one outline or a pair of them, each from the points alone with no state
 * kept. Most tests start from Newell's normal and the centre, which together fix the plane, and
 * take their tolerance from Scale. The crossing tests build on each other: PolygonsMeet tries
 * edges through SegmentHit, which finds the point in the plane and asks InsideAny whether the
 * outline holds it.
 */
#include "geometry/PolygonGeometry.h"

#include <algorithm>
#include <cmath>

namespace kestrom::geometry {

namespace {

constexpr double kRelative = 1e-9;

Vec3 Centre(const std::vector<Vec3>& o) {
    Vec3 c;
    for (const Vec3& p : o)
        c = c + p;
    return o.empty() ? c : c * (1.0 / static_cast<double>(o.size()));
}

// Distance from p to the segment a-b.
double SegmentDistance(const Vec3& p, const Vec3& a, const Vec3& b) {
    const Vec3 ab = b - a;
    const double len2 = Dot(ab, ab);
    // A segment of no length, from a repeated point, takes t = 0, which avoids dividing by zero
    // and measures to a.
    const double t = len2 > 0 ? std::clamp(Dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    return Length(p - (a + ab * t));
}

// p moved along the unit normal n onto the plane through c.
Vec3 OntoPlane(const Vec3& p, const Vec3& n, const Vec3& c) {
    return p - n * Dot(p - c, n);
}

} // namespace

// The result is twice the area long: the unit square (0,0), (1,0), (1,1), (0,1) in the xy plane
// gets 2 from its third edge and nothing from the others, so n is (0, 0, 2).
Vec3 Newell(const std::vector<Vec3>& o) {
    Vec3 n;
    for (size_t i = 0; i < o.size(); ++i) {
        const Vec3& a = o[i];
        const Vec3& b = o[(i + 1) % o.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

double Scale(const std::vector<Vec3>& o) {
    // Starting at 1 keeps the tolerances of tiny outlines from shrinking towards zero.
    double s = 1;
    const Vec3 c = Centre(o);
    for (const Vec3& p : o)
        s = std::max(s, Length(p - c));
    return s;
}

bool IsConvex(const std::vector<Vec3>& o) {
    const Vec3 n = Newell(o);
    const double len = Length(n);
    if (o.size() < 3 || len == 0)
        return false;
    const Vec3 u = n * (1.0 / len);
    // Scale enters twice because the cross product of two edges grows with the square of the size.
    const double eps = kRelative * Scale(o) * Scale(o);
    for (size_t i = 0; i < o.size(); ++i) {
        const Vec3& a = o[i];
        const Vec3& b = o[(i + 1) % o.size()];
        const Vec3& c = o[(i + 2) % o.size()];
        if (Dot(Cross(b - a, c - b), u) < -eps)
            return false;
    }
    // Turning one way throughout is not enough: a star winds twice. The turns of a convex
    // outline add up to one full turn.
    double turn = 0;
    for (size_t i = 0; i < o.size(); ++i) {
        const Vec3 e1 = o[(i + 1) % o.size()] - o[i];
        const Vec3 e2 = o[(i + 2) % o.size()] - o[(i + 1) % o.size()];
        if (Length(e1) == 0 || Length(e2) == 0)
            continue;
        turn += std::atan2(Dot(Cross(e1, e2), u), Dot(e1, e2));
    }
    // A five-pointed star turns 144 degrees at each point, 720 in all, and fails here although its
    // corners all turn one way.
    return std::fabs(turn - 2 * kPi) < 1e-6;
}

bool IsPlanar(const std::vector<Vec3>& o) {
    const Vec3 n = Normalized(Newell(o));
    // Fewer than three points count as planar; three or more without area have no plane to measure
    // against and do not.
    if (o.size() < 3 || Length(n) == 0)
        return o.size() < 3;
    const Vec3 c = Centre(o);
    const double eps = 1e-9 * Scale(o);
    return std::all_of(o.begin(), o.end(), [&](const Vec3& p) { return std::fabs(Dot(p - c, n)) <= eps; });
}

bool InsideConvex(const std::vector<Vec3>& o, const Vec3& point) {
    const Vec3 n = Normalized(Newell(o));
    if (o.size() < 3 || Length(n) == 0)
        return false;
    const Vec3 p = OntoPlane(point, n, Centre(o));
    const double eps = kRelative * Scale(o) * Scale(o);
    for (size_t i = 0; i < o.size(); ++i) {
        const Vec3& a = o[i];
        const Vec3& b = o[(i + 1) % o.size()];
        if (Dot(Cross(b - a, p - a), n) < -eps)
            return false;
    }
    return true;
}

bool InsideAny(const std::vector<Vec3>& o, const Vec3& point) {
    const Vec3 n = Normalized(Newell(o));
    if (o.size() < 3 || Length(n) == 0)
        return false;
    const Vec3 p = OntoPlane(point, n, Centre(o));
    // This tolerance is compared with a distance, so Scale enters once, unlike in InsideConvex.
    // Points on an edge are settled first, as the crossing count could put them on either side.
    const double eps = kRelative * Scale(o);
    for (size_t i = 0; i < o.size(); ++i)
        if (SegmentDistance(p, o[i], o[(i + 1) % o.size()]) <= eps)
            return true;
    // Even-odd count in the coordinate plane most nearly parallel to the polygon.
    const int drop = std::fabs(n.x) > std::fabs(n.y) ? (std::fabs(n.x) > std::fabs(n.z) ? 0 : 2)
                                                     : (std::fabs(n.y) > std::fabs(n.z) ? 1 : 2);
    const int ua = drop == 0 ? 1 : 0, va = drop == 2 ? 1 : 2;
    bool inside = false;
    for (size_t i = 0, j = o.size() - 1; i < o.size(); j = i++) {
        const double yi = o[i][va], yj = o[j][va];
        // One strict comparison for both ends makes a corner exactly at the point's height count
        // consistently, and leaves out level edges, for which the division below would be by zero.
        if ((yi > p[va]) != (yj > p[va])) {
            const double x = o[i][ua] + (p[va] - yi) / (yj - yi) * (o[j][ua] - o[i][ua]);
            if (p[ua] < x)
                inside = !inside;
        }
    }
    return inside;
}

bool SegmentHit(const std::vector<Vec3>& o, const Vec3& a, const Vec3& b, Vec3& hit) {
    const Vec3 n = Normalized(Newell(o));
    if (o.size() < 3 || Length(n) == 0)
        return false;
    const Vec3 c = Centre(o);
    const double da = Dot(a - c, n), db = Dot(b - c, n);
    const double eps = kRelative * Scale(o);
    if ((da > eps && db > eps) || (da < -eps && db < -eps))
        return false;
    if (std::fabs(da - db) <= eps * 1e-3)
        return false; // along the plane
    // Signed heights of 3 and -1 give t = 0.75. The clamp matters when both ends lie on one side
    // but one is within the tolerance, where t would fall just outside the segment.
    const double t = std::clamp(da / (da - db), 0.0, 1.0);
    const Vec3 at = a + (b - a) * t;
    if (!InsideAny(o, at))
        return false;
    hit = at;
    return true;
}

bool PolygonsMeet(const std::vector<Vec3>& a, const std::vector<Vec3>& b, Vec3& hit) {
    // Both passes are needed: an edge of one polygon can pierce the other's inside while no edge
    // of the other reaches the first. Edges along the other's plane are refused by SegmentHit, so
    // overlap within one plane is not reported.
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<Vec3>& edges = pass == 0 ? a : b;
        const std::vector<Vec3>& face = pass == 0 ? b : a;
        for (size_t i = 0; i < edges.size(); ++i)
            if (SegmentHit(face, edges[i], edges[(i + 1) % edges.size()], hit))
                return true;
    }
    return false;
}

int CountRedundant(const std::vector<Vec3>& o, std::vector<bool>& redundant) {
    redundant.assign(o.size(), false);
    const double eps = kRelative * Scale(o);
    size_t left = o.size();
    int count = 0;
    // Walk the outline, comparing each point with the last kept one before it and the next point.
    for (size_t i = 0; i < o.size() && left > 3; ++i) {
        size_t prev = (i + o.size() - 1) % o.size();
        // This search ends because the loop runs only while more than three points are unmarked.
        while (redundant[prev])
            prev = (prev + o.size() - 1) % o.size();
        const size_t next = (i + 1) % o.size();
        const bool repeat = Length(o[i] - o[prev]) <= eps;
        // The direction test keeps a point where the outline doubles back from passing as
        // straight.
        const bool straight =
            SegmentDistance(o[i], o[prev], o[next]) <= eps && Dot(o[i] - o[prev], o[next] - o[i]) >= 0;
        if (repeat || straight) {
            redundant[i] = true;
            --left;
            ++count;
        }
    }
    return count;
}

} // namespace kestrom::geometry
