/*
 * Narrows a segment's parameter range against the four sides of a box in turn, then moves both
 * ends to what is left; on a miss the ends keep their old values.
 */
#pragma once

#include <algorithm>

namespace kestrom {

// Liang-Barsky: cuts the 2D segment to the box [lo, hi]; false when it misses it.
inline bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double loX, double loY, double hiX,
                        double hiY) {
    double t0 = 0, t1 = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - loX, hiX - x0, y0 - loY, hiY - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        if (t0 > t1)
            return false;
    }
    // The new start waits in ax, ay because the end is still worked out from the old x0, y0.
    const double ax = x0 + t0 * dx, ay = y0 + t0 * dy;
    x1 = x0 + t1 * dx;
    y1 = y0 + t1 * dy;
    x0 = ax;
    y0 = ay;
    return true;
}

} // namespace kestrom
