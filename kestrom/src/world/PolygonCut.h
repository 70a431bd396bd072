#pragma once

#include "base/Vec3.h"
#include "geometry/EarClipper.h"

#include <cstdint>
#include <vector>

namespace kestrom {

class World;
struct Polygon;

// The corners of a polygon's triangles as ear clipping cuts it, count - 2 triples among its
// points: the surface the picking tree tests and the light maps' texels lie on (the renderer cuts
// a polygon its near plane leaves whole the same way). Scratch is kept between calls, so a run of
// polygons allocates once.
class PolygonCut {
public:
    const std::vector<uint32_t>& Corners(const World& world, const Polygon& p);

private:
    EarClipper clipper_;
    std::vector<Vec3> outline_;
    std::vector<uint32_t> corners_;
};

} // namespace kestrom
