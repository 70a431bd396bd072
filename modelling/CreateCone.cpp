/*
 * Builds a cone from rows of side polygons and one base cap. Create refuses too many sides before
 * it touches a field or opens the build, then stores the measurements that CreateSides and
 * CreateCaps read. Both add to the same PrimitiveBuild, and Finish supplies the return value.
 */
#include "modelling/CreateCone.h"

#include "modelling/PrimitiveFrame.h"

#include <cmath>

int32_t CreateCone::Create(const double& Radius, const double& Height, const int32_t& CapSegs,
                           const int32_t& Sides, const int32_t& HeightSegs) {
    if (RefuseTooManySides(Sides, RoundPrimitive::Cone))
        return 0;
    radius_ = Radius;
    height_ = Height;
    capSegs_ = CapSegs;
    sides_ = Sides;
    heightSegs_ = HeightSegs;
    heightStep_ = Height / HeightSegs;

    // The + 1 is the base: 12 sides in 3 rows make 37 polygons.
    PrimitiveBuild build(QStringLiteral("Cone"), int64_t{Sides} * HeightSegs + 1);
    groupName_ = build.Name();
    group_ = build.Group();
    CreateSides(build);
    CreateCaps(build, false);
    return build.Finish();
}

// Row by row from the base up, each row with the angle rising from +x; the angle, the height, u
// and v are running sums. The normals slope at the side's angle against the base; the apex
// points straight up.
void CreateCone::CreateSides(PrimitiveBuild& build) {
    const double du = 1.0 / sides_, dv = 1.0 / heightSegs_;
    const double step = kTwoPi15 / sides_;
    const double h = height_ / heightSegs_;
    // With radius 3 and height 4, sinTau is 0.8 and cosTau 0.6, so the normal at angle 0 is (0.8,
    // 0, 0.6), at right angles to the slant (-3, 0, 4).
    const double tau = std::atan(height_ / radius_);
    const double sinTau = std::sin(tau), cosTau = std::cos(tau);
    // The small margin lets the last side start even if rounding has pushed the summed theta
    // slightly up; it is far smaller than a step, so no extra side follows.
    const double end = kTwoPi15 - step + 0.000001;
    const auto normal = [&](double angle) {
        return Vector3D{std::cos(angle) * sinTau, std::sin(angle) * sinTau, cosTau};
    };
    double z = 0, v = 0;
    for (int32_t j = 1; j <= heightSegs_; ++j) {
        // The radius shrinks linearly with height: radius 3 and height 4 in 2 rows give 3 to 1.5,
        // then 1.5 to 0.
        const double r1 = (1 - z / height_) * radius_;
        const double r2 = (1 - (h + z) / height_) * radius_;
        // The row number decides, not r2, because the running sum z can leave the top radius
        // slightly off 0.
        const bool apexRow = j == heightSegs_;
        double u = 0;
        for (double theta = 0; theta <= end; theta += step) {
            const double next = theta + step;
            const double c0 = RoundTrig(std::cos(theta)), s0 = RoundTrig(std::sin(theta));
            const double c1 = RoundTrig(std::cos(next)), s1 = RoundTrig(std::sin(next));
            const PrimitivePoint low0{{r1 * c0, r1 * s0, z, u, v}, normal(theta)};
            const PrimitivePoint high1{{r2 * c1, r2 * s1, z + h, u + du, v + dv},
                                       apexRow ? Vector3D{0, 0, 1} : normal(next)};
            const PrimitivePoint low1{{r1 * c1, r1 * s1, z, u + du, v}, normal(next)};
            if (apexRow)
                build.AddPolygon({low0, high1, low1});
            else
                build.AddPolygon({low0, {{r2 * c0, r2 * s0, z + h, u, v + dv}, normal(theta)}, high1, low1});
            u += du;
        }
        v += dv;
        z += h;
    }
}

void CreateCone::CreateCaps(PrimitiveBuild& build, bool up) {
    BuildPrimitiveCap(build, radius_, sides_, 0, up);
}
