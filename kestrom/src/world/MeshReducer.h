#pragma once

// Reduces a triangle mesh by quadric edge contraction.
//
// Method: M. Garland and P. Heckbert, "Surface Simplification Using Quadric Error Metrics"
// (SIGGRAPH 1997). Corners at the same position are one vertex. Each vertex carries the sum of
// the squared distances to the planes of its triangles (weighted by area) as a 4 x 4 quadric;
// open edges and edges between triangles of different surfaces or bitmap coordinates add a
// steep plane across the edge, so outlines and seams keep their place. The cheapest edge is
// contracted first, one vertex onto the other (which keeps its place, so the mesh never grows
// beyond its old extent), until the mesh has no more triangles than asked. A contraction is
// refused when it would fold a triangle over or join two sheets (the link condition).
#include "world/World.h"

#include <cstdint>
#include <vector>

namespace kestrom {

class MeshReducer {
public:
    struct Corner {
        World::PointEdit point; // position, bitmap coordinates, normal; extrasFrom names the source
    };
    struct Triangle {
        Corner c[3];
        uint32_t material = 0;
        uint8_t flags = 0;
    };

    // Contracts edges until at most `target` triangles are left or no edge may go. Returns the
    // number of contractions made.
    static size_t Reduce(std::vector<Triangle>& triangles, size_t target);
};

} // namespace kestrom
