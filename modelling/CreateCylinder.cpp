/*
 * Builds a cylinder centred on the origin from a side grid and two caps. Create checks the number
 * of sides first and fills the fields the other methods read. It then adds the side, the bottom
 * cap and the top cap to one PrimitiveBuild before calling Finish.
 */
#include "modelling/CreateCylinder.h"

#include "modelling/PrimitiveFrame.h"

#include <cmath>

int32_t CreateCylinder::Create(const double& Radius, const double& Height, const int32_t& CapSegs,
                               const int32_t& Sides, const int32_t& HeightSegs) {
    if (RefuseTooManySides(Sides, RoundPrimitive::Cylinder))
        return 0;
    radius_ = Radius;
    height_ = Height;
    capSegs_ = CapSegs;
    sides_ = Sides;
    heightSegs_ = HeightSegs;
    heightStep_ = Height / HeightSegs;

    // The + 2 stands for the caps: 12 sides in 3 rows make 38 polygons.
    PrimitiveBuild build(QStringLiteral("Cylinder"), int64_t{Sides} * HeightSegs + 2);
    groupName_ = build.Name();
    group_ = build.Group();
    CreateSides(build);
    CreateCaps(build, false, false);
    CreateCaps(build, true, true);
    return build.Finish();
}

// Column by column with the angle rising from +x, each column from the top row down; the angle,
// u and v are running sums. A side point's normal is its own (x, y, 0).
void CreateCylinder::CreateSides(PrimitiveBuild& build) {
    const double du = 1.0 / sides_, dv = 1.0 / heightSegs_, half = height_ / 2;
    const double step = kTwoPi15 / sides_;
    double theta = 0, u = 0;
    for (int32_t k = 1; k <= sides_; ++k) {
        const double next = theta + step;
        const double c0 = RoundTrig(std::cos(theta)), s0 = RoundTrig(std::sin(theta));
        const double c1 = RoundTrig(std::cos(next)), s1 = RoundTrig(std::sin(next));
        const double x0 = radius_ * c0, y0 = radius_ * s0, x1 = radius_ * c1, y1 = radius_ * s1;
        double v = 0;
        for (int32_t j = 1; j <= heightSegs_; ++j) {
            // Heights come from the row number: height 4 in 2 rows gives 2 to 0, then 0 to -2,
            // ending in the planes of the caps.
            const double z1 = half - (j - 1) * heightStep_, z2 = half - j * heightStep_;
            // The normals are as long as the radius, not 1. The points run clockwise as seen from
            // outside.
            build.AddPolygon({{{x0, y0, z1, u, v}, {x0, y0, 0}},
                              {{x1, y1, z1, u + du, v}, {x1, y1, 0}},
                              {{x1, y1, z2, u + du, v + dv}, {x1, y1, 0}},
                              {{x0, y0, z2, u, v + dv}, {x0, y0, 0}}});
            v += dv;
        }
        // This is the same sum as next, so neighbouring columns share their edge points.
        theta += step;
        u += du;
    }
}

void CreateCylinder::CreateCaps(PrimitiveBuild& build, bool top, bool up) {
    BuildPrimitiveCap(build, radius_, sides_, top ? height_ / 2 : -height_ / 2, up);
}
