#pragma once

#include "math/Maths.h"

#include <array>

// The arithmetic of fitting a box into a viewport: the box's corners, how far a projected
// corner lies from the viewport's centre, and the factor that brings the farthest one to a
// third of the viewport's diagonal while keeping every one inside the viewport in both
// directions.
class ZoomExtents {
public:
    // Corners in a fixed order: x minimum for 0 to 3, maximum for 4 to 7; within each half
    // (y, z) runs (min, min), (min, max), (max, max), (max, min).
    static std::array<Vector3D, 8> Corners(const BoxExtents& box);
    // The box has no size: its three extents add up to 0 at six decimals.
    static bool HasNoSize(const BoxExtents& box);
    // The box holds nothing: some minimum lies above its maximum, as in a box that starts at the
    // extremes and that nothing widened (a set of tracks alone). Its corners lie far outside any
    // world, so fitting them would take the view away from it.
    static bool IsEmpty(const BoxExtents& box);
    // Squared distance of pixel (x, y) from the centre of a viewport w by h pixels; the centre
    // is each size rounded to a whole number (halves to even) and halved, remainder dropped.
    static double SqrDistFromCentre(int32_t x, int32_t y, float w, float h);
    // The factor for the orbit radius: 3 times the farthest corner's distance from the centre
    // over the diagonal; a farthest distance of 0 counts as 0.01 so the radius never collapses.
    // Only for a viewport with a diagonal.
    static double RadiusFactor(double maxSqrDist, float w, float h);
    // How far pixel (x, y) lies towards the viewport's nearer edge, horizontally or vertically,
    // whichever is more: 0 at the centre, 1 on the edge, more outside.
    static double EdgeRatio(int32_t x, int32_t y, float w, float h);
    // The factor for the orbit radius that fits the box: the diagonal rule above, but never so
    // small that the corner nearest an edge (by EdgeRatio) lies beyond kFill of the way to it. A
    // view much wider than tall would otherwise cut the box off at the top and bottom.
    static double FitFactor(double maxSqrDist, double maxEdgeRatio, float w, float h);
    static constexpr double kFill = 0.9;
};
