#pragma once

// Geometry of one polygon outline, apart from the store: planes, convexity, point-inside tests,
// crossings and cuts by a plane. Outlines are the points in polygon order; the tests accept
// points within a small tolerance relative to the outline's size.
#include "base/Vec3.h"

#include <vector>

namespace kestrom::geometry {

// Newell's normal towards the counter-clockwise side (unnormalised); zero for no area.
Vec3 Newell(const std::vector<Vec3>& outline);
// A length that stands for the outline's size (1 at least), for tolerances.
double Scale(const std::vector<Vec3>& outline);
// True when every corner turns the same way (straight corners allowed) and the outline has area.
bool IsConvex(const std::vector<Vec3>& outline);
// True when every point lies within the tolerance of the plane through the centre.
bool IsPlanar(const std::vector<Vec3>& outline);
// Whether p, moved along the normal onto the plane, lies inside or on the edge: by the
// corners' sides (right for convex outlines) or by counting crossings (any simple outline).
bool InsideConvex(const std::vector<Vec3>& outline, const Vec3& p);
bool InsideAny(const std::vector<Vec3>& outline, const Vec3& p);
// Where the segment a-b meets the polygon (edges included); false when it misses or lies in
// the polygon's plane.
bool SegmentHit(const std::vector<Vec3>& outline, const Vec3& a, const Vec3& b, Vec3& hit);
// Where two polygons meet: an edge of one through the other; false when they do not.
bool PolygonsMeet(const std::vector<Vec3>& a, const std::vector<Vec3>& b, Vec3& hit);

// Redundant corners: the point repeats the one before it, or lies on the straight line
// between its neighbours. Marks them in `redundant` and returns how many; a polygon keeps
// three corners at least, so the marks stop there.
int CountRedundant(const std::vector<Vec3>& outline, std::vector<bool>& redundant);

} // namespace kestrom::geometry
