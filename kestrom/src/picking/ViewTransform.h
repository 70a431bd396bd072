#pragma once

#include "base/Vec3.h"

#include <cstdint>
#include <emmintrin.h>
#include <immintrin.h>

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
    // ToCamera and ToScreen of two points at once, in a perspective view: each point's distance
    // along the view axis `d`, its screen position and its weight 1 / d. Each lane makes the same
    // sums in the same order as the one-point forms, so every value is the same to the last bit.
    // Made once for a run of pairs and kept as a local: the view's values, spread over both lanes,
    // then stay in registers through a loop whose byte stores might otherwise overwrite the view
    // for all the compiler knows, and so make it load and spread them again for every pair.
    class PairPlacer {
    public:
        explicit PairPlacer(const ViewTransform& view)
            : focal_(_mm_set1_pd(view.focal_)), cx_(_mm_set1_pd(view.cx_)), cy_(_mm_set1_pd(view.cy_)) {
            eye_[0] = _mm_set1_pd(view.eye_.x);
            eye_[1] = _mm_set1_pd(view.eye_.y);
            eye_[2] = _mm_set1_pd(view.eye_.z);
            for (int a = 0; a < 3; ++a) {
                axes_[a][0] = _mm_set1_pd(view.axes_[a].x);
                axes_[a][1] = _mm_set1_pd(view.axes_[a].y);
                axes_[a][2] = _mm_set1_pd(view.axes_[a].z);
            }
        }
        void Place(const Vec3& p0, const Vec3& p1, double d[2], double sx[2], double sy[2],
                   double w[2]) const {
            const __m128d rx = _mm_sub_pd(_mm_set_pd(p1.x, p0.x), eye_[0]);
            const __m128d ry = _mm_sub_pd(_mm_set_pd(p1.y, p0.y), eye_[1]);
            const __m128d rz = _mm_sub_pd(_mm_set_pd(p1.z, p0.z), eye_[2]);
            __m128d c[3];
            for (int a = 0; a < 3; ++a)
                c[a] = _mm_add_pd(_mm_add_pd(_mm_mul_pd(rx, axes_[a][0]), _mm_mul_pd(ry, axes_[a][1])),
                                  _mm_mul_pd(rz, axes_[a][2]));
            const __m128d k = _mm_div_pd(focal_, c[0]);
            _mm_storeu_pd(d, c[0]);
            _mm_storeu_pd(sx, _mm_sub_pd(cx_, _mm_mul_pd(c[1], k)));
            _mm_storeu_pd(sy, _mm_sub_pd(cy_, _mm_mul_pd(c[2], k)));
            _mm_storeu_pd(w, _mm_div_pd(_mm_set1_pd(1.0), c[0]));
        }

    private:
        __m128d eye_[3], axes_[3][3];
        __m128d focal_, cx_, cy_;
    };
    // The same for four points at once, for processors with AVX2 (the caller asks): each lane
    // makes PairPlacer's sums in the same order.
    class QuadPlacer {
    public:
        __attribute__((target("avx2"))) explicit QuadPlacer(const ViewTransform& view)
            : focal_(_mm256_set1_pd(view.focal_)), cx_(_mm256_set1_pd(view.cx_)),
              cy_(_mm256_set1_pd(view.cy_)) {
            eye_[0] = _mm256_set1_pd(view.eye_.x);
            eye_[1] = _mm256_set1_pd(view.eye_.y);
            eye_[2] = _mm256_set1_pd(view.eye_.z);
            for (int a = 0; a < 3; ++a) {
                axes_[a][0] = _mm256_set1_pd(view.axes_[a].x);
                axes_[a][1] = _mm256_set1_pd(view.axes_[a].y);
                axes_[a][2] = _mm256_set1_pd(view.axes_[a].z);
            }
        }
        __attribute__((target("avx2"))) void Place(const Vec3* const p[4], double d[4], double sx[4],
                                                   double sy[4], double w[4]) const {
            const __m256d rx = _mm256_sub_pd(_mm256_set_pd(p[3]->x, p[2]->x, p[1]->x, p[0]->x), eye_[0]);
            const __m256d ry = _mm256_sub_pd(_mm256_set_pd(p[3]->y, p[2]->y, p[1]->y, p[0]->y), eye_[1]);
            const __m256d rz = _mm256_sub_pd(_mm256_set_pd(p[3]->z, p[2]->z, p[1]->z, p[0]->z), eye_[2]);
            __m256d c[3];
            for (int a = 0; a < 3; ++a)
                c[a] = _mm256_add_pd(
                    _mm256_add_pd(_mm256_mul_pd(rx, axes_[a][0]), _mm256_mul_pd(ry, axes_[a][1])),
                    _mm256_mul_pd(rz, axes_[a][2]));
            const __m256d k = _mm256_div_pd(focal_, c[0]);
            _mm256_storeu_pd(d, c[0]);
            _mm256_storeu_pd(sx, _mm256_sub_pd(cx_, _mm256_mul_pd(c[1], k)));
            _mm256_storeu_pd(sy, _mm256_sub_pd(cy_, _mm256_mul_pd(c[2], k)));
            _mm256_storeu_pd(w, _mm256_div_pd(_mm256_set1_pd(1.0), c[0]));
        }

    private:
        __m256d eye_[3], axes_[3][3];
        __m256d focal_, cx_, cy_;
    };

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
