#pragma once

#include "math/Maths.h"

#include <array>
#include <cstdint>

// Planar texture mapping of the selected polygons: each point's texture (u, v) is its projection
// onto a plane, measured as signed distances from two reference planes, then scaled so that the
// selection's projected extent fills the unit square with its aspect ratio kept.

// The mapping direction, as the workspace panel's "Mapping Plane Normal" options number them.
enum PlanarMapNormal : int32_t { PlanarMapX = 0, PlanarMapY = 1, PlanarMapZ = 2, PlanarMapAveraged = 3 };

// The projection plane and the two reference planes (all through the origin): u is a point's
// signed distance from uPlane, v its distance from vPlane.
struct PlanarMapPlanes {
    PlaneEquation projection{};
    PlaneEquation uPlane{};
    PlaneEquation vPlane{};
};

// The planes of a mapping direction. averagedNormal is read for PlanarMapAveraged only: when its
// components sum to exactly 0 its x becomes 1 and the planes of "X" are used; otherwise the
// reference planes hold the normal and each of the two axes other than the one nearest the
// normal in angle (ties go to X, then Y).
PlanarMapPlanes PlanarMappingPlanes(int32_t normalOption, const Vector3D& averagedNormal);

// A position's (u, v) before scaling.
std::array<double, 2> PlanarRawCoords(const Vector3D& position, const PlanarMapPlanes& planes);

enum class PlanarMapResult {
    Mapped,
    // Every point projects onto one spot: there is no extent to scale into the square, and
    // nothing was written or recorded.
    SingleSpot,
};

// Maps the selected polygons (SelPolsArray, 1 to NumOfSelPols) along the direction, as one
// undo entry of code 24, and empties and redraws an open texture-map editor. The caller repaints
// the viewports.
PlanarMapResult PlanarMapSelPols(int32_t normalOption);
