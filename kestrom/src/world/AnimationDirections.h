#pragma once

#include <cmath>
#include <cstdint>

namespace kestrom {

// The view direction (1 front, 2 front sided, 3 side, 4 back sided, 5 back) a polygon showing a
// 2D animation is seen from, by the cosine of the angle between its front and the line from it
// to the eye (1 straight on, 0 edge-on; a polygon is drawn only from its front, so the five
// directions share the angles from 0 to 90 degrees): below 18 degrees 1, from 18 to 36 degrees
// 2, from 36 to 54 degrees 3, from 54 to 72 degrees 4, from 72 degrees on 5. A NaN gives 1.
inline int32_t AnimationDirectionFor(double cosine) {
    // A cosine above a bound lies below the bound's angle.
    static const double bounds[] = {std::cos(18 * M_PI / 180), std::cos(36 * M_PI / 180),
                                    std::cos(54 * M_PI / 180), std::cos(72 * M_PI / 180)};
    int32_t direction = 1;
    for (const double bound : bounds)
        if (cosine <= bound)
            ++direction;
    return direction;
}

} // namespace kestrom
