/*
 * Builds a sphere around the origin from bands of polygons running from the +z pole to the
 * opposite one, with the points computed from two angles and the bitmap coordinates summed along
 * the way.
 */
#include "modelling/CreateSphere.h"

#include "modelling/PrimitiveFrame.h"

#include <cmath>

int32_t CreateSphere::Create(const double& Radius, const int32_t& Segments) {
    segments_ = Segments;
    radius_ = Radius;
    // There are n bands of 2n polygons: Segments 7 gives n = 8 and 2 * 8 * 8 = 128.
    const int64_t n = int64_t{Segments} + 1;
    PrimitiveBuild build(QStringLiteral("Sphere"), 2 * n * n);
    groupName_ = build.Name();
    group_ = build.Group();
    CreateFaces(build);
    return build.Finish();
}

void CreateSphere::CreateFaces(PrimitiveBuild& build) {
    const int32_t n = segments_ + 1;
    // One step serves both angles: n of them lead from pole to pole, and 2n go once around.
    const double a = kPi15 / n;
    const double r = radius_;
    // P(k, m) at latitude k·a from the +z pole and longitude m·a; its normal is itself.
    const auto point = [&](int32_t k, int32_t m, double u, double v) {
        const double st = RoundTrig(std::sin(k * a)), ct = RoundTrig(std::cos(k * a));
        const double sp = RoundTrig(std::sin(m * a)), cp = RoundTrig(std::cos(m * a));
        const Vector3D p{r * st * cp, r * st * sp, r * ct};
        return PrimitivePoint{{p[0], p[1], p[2], u, v}, p};
    };
    const double du = 1.0 / (2.0 * n), dv = 1.0 / n;
    double v = 0;
    for (int32_t i = 1; i <= n; ++i) {
        double u = 0;
        for (int32_t j = 1; j <= 2 * n; ++j) {
            const PrimitivePoint p1 = point(i - 1, j - 1, u, v), p3 = point(i, j, u + du, v + dv);
            // In the first band both upper corners are the pole and in the last both lower ones,
            // so one of the pair is dropped. With Segments 0 the single band touches both poles,
            // which leaves just two points.
            if (i == 1 && i == n)
                build.AddPolygon({p1, p3});
            else if (i == 1)
                build.AddPolygon({p1, p3, point(i, j - 1, u, v + dv)});
            else if (i == n)
                build.AddPolygon({p1, point(i - 1, j, u + du, v), p3});
            else
                build.AddPolygon({p1, point(i - 1, j, u + du, v), p3, point(i, j - 1, u, v + dv)});
            u += du;
        }
        v += dv;
    }
}
