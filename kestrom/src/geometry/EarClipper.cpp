/*
 * Turns a polygon outline into index triples. It projects the points onto two coordinates, takes
 * the winding from the sign of the projected area, and then either fans the outline from its first
 * point or cuts ears from a shrinking list of indices. The projected coordinates and that list are
 * members overwritten by later calls, so one object cannot serve two calls at once.
 */
#include "geometry/EarClipper.h"
#include "geometry/PolygonGeometry.h"

#include <cmath>

namespace kestrom {

namespace {

double Cross2(double ax, double ay, double bx, double by) {
    return ax * by - ay * bx;
}

} // namespace

void EarClipper::Triangulate(const std::vector<Vec3>& outline, const Vec3& normal,
                             std::vector<uint32_t>& triangles) {
    triangles.clear();
    const size_t n = outline.size();
    if (n < 3)
        return;
    // Drop the axis along which the normal is largest; the rest is a faithful 2D picture.
    const double ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
    const int drop = (ax >= ay && ax >= az) ? 0 : (ay >= az ? 1 : 2);
    // The two axes kept: a normal of (0, 0, -5) drops z and leaves u = x, v = y.
    const int iu = drop == 0 ? 1 : 0, iv = drop == 2 ? 1 : 2;
    u_.resize(n);
    v_.resize(n);
    double area = 0;
    for (size_t i = 0; i < n; ++i) {
        u_[i] = outline[i][iu];
        v_[i] = outline[i][iv];
    }
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        area += Cross2(u_[i], v_[i], u_[j], v_[j]);
    }
    // Multiplying each turn by this sign makes a corner that follows the outline positive for
    // either winding, so the tests below need no second form and the triples keep the outline's
    // order.
    const double sign = area >= 0 ? 1.0 : -1.0;
    // Every corner turning the outline's way (or running straight on) means convex: a fan.
    bool convex = true;
    for (size_t k = 0; convex && k < n; ++k) {
        const size_t a = (k + n - 1) % n, c = (k + 1) % n;
        convex = sign * Cross2(u_[k] - u_[a], v_[k] - v_[a], u_[c] - u_[k], v_[c] - v_[k]) >= 0;
    }
    if (convex) {
        for (size_t k = 1; k + 1 < n; ++k)
            triangles.insert(triangles.end(), {0u, static_cast<uint32_t>(k), static_cast<uint32_t>(k + 1)});
        return;
    }
    remaining_.resize(n);
    for (size_t i = 0; i < n; ++i)
        remaining_[i] = static_cast<uint32_t>(i);

    auto inside = [&](uint32_t p, uint32_t a, uint32_t b, uint32_t c) {
        const double d1 = sign * Cross2(u_[b] - u_[a], v_[b] - v_[a], u_[p] - u_[a], v_[p] - v_[a]);
        const double d2 = sign * Cross2(u_[c] - u_[b], v_[c] - v_[b], u_[p] - u_[b], v_[p] - v_[b]);
        const double d3 = sign * Cross2(u_[a] - u_[c], v_[a] - v_[c], u_[p] - u_[c], v_[p] - v_[c]);
        // Points on the border count as inside, so a corner whose triangle touches another
        // remaining point is not cut yet.
        return d1 >= 0 && d2 >= 0 && d3 >= 0;
    };

    size_t guard = 0;
    size_t i = 0;
    while (remaining_.size() > 3) {
        const size_t m = remaining_.size();
        const uint32_t a = remaining_[(i + m - 1) % m], b = remaining_[i % m], c = remaining_[(i + 1) % m];
        const double turn = sign * Cross2(u_[b] - u_[a], v_[b] - v_[a], u_[c] - u_[b], v_[c] - v_[b]);
        // Strictly above zero: a straight corner would give a triangle without area, so it waits
        // until its neighbours change.
        bool ear = turn > 0;
        for (size_t k = 0; ear && k < m; ++k) {
            const uint32_t p = remaining_[k];
            if (p != a && p != b && p != c && inside(p, a, b, c))
                ear = false;
        }
        if (ear) {
            triangles.insert(triangles.end(), {a, b, c});
            remaining_.erase(remaining_.begin() + static_cast<std::ptrdiff_t>(i % m));
            guard = 0;
            // After the erase, i already stands at the following corner; only cutting the last one
            // needs a wrap to the start.
            if (i >= remaining_.size())
                i = 0;
        } else {
            i = (i + 1) % m;
            // Counts refusals in a row and restarts at each cut, so passing m means a whole round
            // found nothing and the loop would never end.
            if (++guard > m) {
                // No ear left (degenerate outline): finish with a fan rather than drop points.
                for (size_t k = 1; k + 1 < remaining_.size(); ++k)
                    triangles.insert(triangles.end(), {remaining_[0], remaining_[k], remaining_[k + 1]});
                return;
            }
        }
    }
    triangles.insert(triangles.end(), {remaining_[0], remaining_[1], remaining_[2]});
}

Vec3 EarClipper::NewellNormal(const std::vector<Vec3>& outline) {
    return geometry::Newell(outline);
}

} // namespace kestrom
