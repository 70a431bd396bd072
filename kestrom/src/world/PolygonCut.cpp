/*
 * Cuts a polygon into triangles, given as point numbers within the polygon, in a list the next
 * call overwrites.
 */
#include "world/PolygonCut.h"

#include "world/World.h"

namespace kestrom {

const std::vector<uint32_t>& PolygonCut::Corners(const World& world, const Polygon& p) {
    // Needs a count of three or more, since the subtraction is unsigned; 5 points give 9 corners.
    const size_t want = 3 * (static_cast<size_t>(p.count) - 2);
    if (p.count == 3) {
        corners_.assign({0u, 1u, 2u});
        return corners_;
    }
    outline_.resize(p.count);
    for (uint32_t k = 0; k < p.count; ++k)
        outline_[k] = world.PointPos(p.firstPoint + k);
    clipper_.Triangulate(outline_, EarClipper::NewellNormal(outline_), corners_);
    // Ear clipping always gives count - 2 triangles; anything short stays degenerate.
    corners_.resize(want, 0u);
    return corners_;
}

} // namespace kestrom
