/*
 * Turns a box and its projected corners into the factor for the orbit radius. Callers feed the
 * largest results of SqrDistFromCentre and EdgeRatio over the corners into FitFactor; nothing is
 * stored between calls.
 */
#include "viewport/ZoomExtents.h"

#include <algorithm>
#include <cmath>

std::array<Vector3D, 8> ZoomExtents::Corners(const BoxExtents& b) {
    const double x0 = b[0], y0 = b[1], z0 = b[2], x1 = b[3], y1 = b[4], z1 = b[5];
    return {{{x0, y0, z0},
             {x0, y0, z1},
             {x0, y1, z1},
             {x0, y1, z0},
             {x1, y0, z0},
             {x1, y0, z1},
             {x1, y1, z1},
             {x1, y1, z0}}};
}

// Each term is minimum minus maximum, so a unit cube sums to -3, while a total of 0.0000004 rounds
// to 0.
bool ZoomExtents::HasNoSize(const BoxExtents& b) {
    const double sum = (b[0] - b[3]) + (b[1] - b[4]) + (b[2] - b[5]);
    return std::nearbyint(sum * 1e6) == 0;
}

bool ZoomExtents::IsEmpty(const BoxExtents& b) {
    return b[0] > b[3] || b[1] > b[4] || b[2] > b[5];
}

double ZoomExtents::SqrDistFromCentre(int32_t x, int32_t y, float w, float h) {
    const auto cx = static_cast<int64_t>(std::nearbyint(w)) / 2;
    const auto cy = static_cast<int64_t>(std::nearbyint(h)) / 2;
    const double dx = static_cast<double>(x - cx);
    const double dy = static_cast<double>(y - cy);
    return dx * dx + dy * dy;
}

double ZoomExtents::RadiusFactor(double maxSqrDist, float w, float h) {
    const double d = maxSqrDist == 0 ? 0.01 : maxSqrDist;
    const double diag = static_cast<double>(w) * w + static_cast<double>(h) * h;
    return std::sqrt(d) / std::sqrt(diag) * 3.0;
}

// A side that rounds to 0 or 1 pixel has a half of 0 and counts as 0, which avoids dividing by it.
double ZoomExtents::EdgeRatio(int32_t x, int32_t y, float w, float h) {
    const auto cx = static_cast<int64_t>(std::nearbyint(w)) / 2;
    const auto cy = static_cast<int64_t>(std::nearbyint(h)) / 2;
    const double rx = cx > 0 ? std::abs(static_cast<double>(x - cx)) / static_cast<double>(cx) : 0;
    const double ry = cy > 0 ? std::abs(static_cast<double>(y - cy)) / static_cast<double>(cy) : 0;
    return std::max(rx, ry);
}

// At 1000 by 200, a corner 100 pixels above the centre gives about 0.29 by the diagonal but 1 /
// 0.9, about 1.11, by the edge, which wins.
double ZoomExtents::FitFactor(double maxSqrDist, double maxEdgeRatio, float w, float h) {
    return std::max(RadiusFactor(maxSqrDist, w, h), maxEdgeRatio / kFill);
}
