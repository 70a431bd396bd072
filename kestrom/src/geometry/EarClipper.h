#pragma once

// Triangulation of a simple polygon, convex or not, by ear clipping.
//
// Method: D. Eberly, "Triangulation by Ear Clipping" (Geometric Tools, 2002), after
// G. Meisters, "Polygons have ears" (1975). The outline is projected onto the coordinate plane
// most nearly parallel to it; a vertex is an ear when its corner turns the same way as the
// whole outline and no other remaining vertex lies inside the corner's triangle. Each ear is cut
// off in turn until three vertices remain: O(n^2) for n vertices, which suits polygons of a few
// dozen points. A convex outline, the common case, is recognised in O(n) and cut as a fan.
// Degenerate or self-crossing outlines that leave no ear fall back to a fan so that no vertex
// is lost.
#include "base/Vec3.h"

#include <cstdint>
#include <vector>

namespace kestrom {

class EarClipper {
public:
    // Writes index triples into `triangles` (cleared first), each triple in the outline's own
    // winding. `normal` is any normal of the outline's plane (its sign does not matter).
    void Triangulate(const std::vector<Vec3>& outline, const Vec3& normal, std::vector<uint32_t>& triangles);

    // The sum of the cross products of consecutive edges: a normal of any planar outline.
    static Vec3 NewellNormal(const std::vector<Vec3>& outline);

private:
    // Scratch kept between calls so a long run of polygons allocates once.
    std::vector<double> u_, v_;
    std::vector<uint32_t> remaining_;
};

} // namespace kestrom
