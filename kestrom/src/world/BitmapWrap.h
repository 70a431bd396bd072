#pragma once

// Laying a bitmap over polygons by projection. A polygon is projected onto the coordinate plane
// most nearly parallel to it, dropping the axis nearest its normal: x, y for a polygon facing
// up or down, x, z for one facing along y, y, z for one facing along x. The bitmap's x runs
// along the first kept axis and its y along the second.
#include "world/PolygonAccess.h"

#include <cmath>

namespace kestrom::wrap {

struct Plane2 {
    int u = 0, v = 1;
};

inline Plane2 PlaneFor(const Vec3& normal) {
    const double ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
    if (az >= ax && az >= ay)
        return {0, 1};
    if (ay >= ax)
        return {0, 2};
    return {1, 2};
}

// Gives every point of the polygon bitmap coordinates from its two kept coordinates: x =
// repeatX (a - topLeft a) / (bottomRight a - topLeft a), y likewise along the second axis.
inline void Fixed(uint32_t polygon, double repeatX, double repeatY, const double* topLeft,
                  const double* bottomRight) {
    World& w = World::Get();
    const Plane2 pl = PlaneFor(access::Front(polygon));
    const Polygon& p = w.polygons[polygon];
    for (uint32_t i = p.firstPoint, e = p.firstPoint + p.count; i < e; ++i) {
        const Vec3 at = w.PointPos(i);
        w.points[i].uv[0] =
            static_cast<float>(repeatX * (at[pl.u] - topLeft[0]) / (bottomRight[0] - topLeft[0]));
        w.points[i].uv[1] =
            static_cast<float>(repeatY * (at[pl.v] - topLeft[1]) / (bottomRight[1] - topLeft[1]));
    }
}

// The corners are usable: finite, and apart along both axes.
inline bool CornersOk(const double* topLeft, const double* bottomRight) {
    return topLeft && bottomRight && std::isfinite(topLeft[0]) && std::isfinite(topLeft[1]) &&
           std::isfinite(bottomRight[0]) && std::isfinite(bottomRight[1]) && topLeft[0] != bottomRight[0] &&
           topLeft[1] != bottomRight[1];
}

// Bitmap 0 keeps the fill; any other must be a loaded bitmap, which becomes the fill.
bool FillWith(uint32_t polygon, int32_t bitmap);
bool IsBitmap(int32_t bitmap);

} // namespace kestrom::wrap
