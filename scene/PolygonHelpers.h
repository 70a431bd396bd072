#pragma once

#include "math/Maths.h"

#include <cstdint>
#include <span>

// Acting on every polygon of a group, or on the selected polygons, through the engine. Errors
// go to the caller; engine results other than handles, counts and values are not read.

// Turns the polygon's front to its back: positions, bitmap coordinates, brightness and point
// normals are reversed along its points, and every normal is negated. The point handles keep
// their order. Flipping twice restores every value exactly.
void FlipPolygon(int32_t polygon);

// Flips polygons 1 to count of the list, keeping the welded-points table right: every entry keeps
// its number and its position, each flipped point moving to the entry where it now stands.
// Polygons not all in the table leave it before any of them comes back, so that none is welded
// to a position another one has not left yet.
void FlipPolygons(std::span<const int32_t> polygons, int32_t count);

// Flips every polygon of the group but keeps each position's normal as it was, for a group
// that was mirrored (the mirror already turned its normals). While the welded-points table is
// the group's, it is kept right as FlipPolygons keeps it.
void FlipGroupPolygons(int32_t group);

// Asks the engine to re-validate every polygon of the group after its points changed.
void ValidateGroupPolygons(int32_t group);

void SetGroupPolOrientation(int32_t group);
void SetGroupPolLightDiminution(int32_t group, double value);
// value must fit a byte (0 to 255): error 6 before any polygon changes.
void SetGroupPolTranslucency(int32_t group, int32_t value);

// Adds the plane normals of the selected polygons (SelPolsArray, 1 to NumOfSelPols) to result,
// divides by their count and sets element 3 to 0; not normalised. No selection: error 11.
void GetSelPolsAvgNormal(PlaneEquation& result);
