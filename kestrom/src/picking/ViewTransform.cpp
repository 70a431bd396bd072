#include "picking/ViewTransform.h"

#include "world/WorldEntities.h"

#include <algorithm>
#include <cmath>

namespace kestrom {

ViewTransform::ViewTransform(const Camera& camera, int32_t width, int32_t height)
    : eye_(camera.location), axes_{camera.axes[0], camera.axes[1], camera.axes[2]}, cx_(width * 0.5),
      cy_(height * 0.5), near_(camera.distanceFromEye > 0 ? camera.distanceFromEye : 1),
      perspective_(camera.perspective || camera.parallelWidth <= 0), width_(width), height_(height) {
    if (perspective_) {
        const double half = std::clamp(camera.zoom, 1e-3, 179.999) * 0.5;
        focal_ = (width * 0.5) / std::tan(Radians(half));
    } else {
        // Parallel: the camera's parallel width x height, wholly shown with square pixels, fills
        // the surface along its tighter side (the width alone when no height is given).
        focal_ = static_cast<double>(width) / camera.parallelWidth;
        if (camera.parallelHeight > 0)
            focal_ = std::min(focal_, static_cast<double>(height) / camera.parallelHeight);
    }
}

int32_t ViewTransform::PixelOf(double s) {
    return static_cast<int32_t>(std::floor(std::clamp(s, -1.0e9, 1.0e9)));
}

void ViewTransform::RayThrough(int32_t x, int32_t y, Vec3& origin, Vec3& direction) const {
    const double l = (cx_ - (x + 0.5)) / focal_;
    const double u = (cy_ - (y + 0.5)) / focal_;
    if (perspective_) {
        origin = eye_;
        direction = axes_[0] + axes_[1] * l + axes_[2] * u;
    } else {
        origin = eye_ + axes_[1] * l + axes_[2] * u;
        direction = axes_[0];
    }
}

} // namespace kestrom
