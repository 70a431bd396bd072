#pragma once

#include "scene/WeldedPoints.h"

#include <cstdint>
#include <span>
#include <vector>

// Smooth and flat point normals of given polygons (slots 1 to count). The polygons are lit at
// these normals from then on, also while the engine finds vertex normals automatically. Nothing
// is recorded for undo, and the welded-points table of the edited group is left as it is: the
// sets here are the operation's own.

// Gives every point the plain mean of the plane normals of the given polygons that meet at its
// exact position and face within angle (degrees) of its own polygon, its own included. A point
// whose own polygon has no normal keeps the normal it has.
void SmoothLightSelPols(std::span<const int32_t> polygons, int32_t count, double angle);
// Gives every point its own polygon's plane normal.
void ClearSmoothLightSelPols(std::span<const int32_t> polygons, int32_t count);

// Appends to sets one set per exact position of the polygons' points, each holding the
// (point, polygon) pairs there in the polygons' order.
void BuildSelPolsWeldedPoints(std::span<const int32_t> polygons, int32_t count,
                              std::vector<WeldedPoints>& sets);
