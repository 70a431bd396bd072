#pragma once

#include "Vec3.h"

#include <cstdint>

namespace kestrom {

struct Camera;

// The one mapping from world space to a surface's pixels, shared by the rasteriser, the
// projections and picking so an overlay marker always lands on the pixel that shows its point.
//
// Camera space: d along the view axis, l along the left axis, u along the up axis. The surface's
// continuous coordinates put pixel (i, j) over [i, i + 1) x [j, j + 1); the rasteriser samples
// pixel centres (i + 0.5, j + 0.5), a projected point belongs to the pixel floor(x), floor(y), and
// a pick at pixel (i, j) casts its ray through that pixel's centre.
class ViewTransform {
public:
    ViewTransform(const Camera& camera, int32_t width, int32_t height);

    // (d, l, u) of a world point.
    Vec3 ToCamera(const Vec3& p) const {
        const Vec3 r = p - eye_;
        return {Dot(r, axes_[0]), Dot(r, axes_[1]), Dot(r, axes_[2])};
    }
    // Continuous screen position of a camera-space point in front of the near plane.
    void ToScreen(const Vec3& c, double& sx, double& sy) const {
        const double k = perspective_ ? focal_ / c.x : focal_;
        sx = cx_ - c.y * k;
        sy = cy_ - c.z * k;
    }
    // The rounding rule: the pixel that holds a continuous coordinate.
    static int32_t PixelOf(double s);
    // The world ray through the centre of pixel (x, y): origin and (not unit) direction.
    void RayThrough(int32_t x, int32_t y, Vec3& origin, Vec3& direction) const;

    double Near() const { return near_; }
    bool Perspective() const { return perspective_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    const Vec3& Eye() const { return eye_; }
    // What ToCamera and ToScreen use, for code that places several points at once.
    const Vec3& Axis(int i) const { return axes_[i]; }
    double Focal() const { return focal_; }
    double CentreX() const { return cx_; }
    double CentreY() const { return cy_; }

private:
    Vec3 eye_;
    Vec3 axes_[3];
    double focal_ = 1; // pixels per unit at distance 1 (perspective) or per world unit (parallel)
    double cx_ = 0, cy_ = 0;
    double near_ = 1;
    bool perspective_ = true;
    int32_t width_ = 0, height_ = 0;
};

} // namespace kestrom
