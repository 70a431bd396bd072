/*
 * Lays the torus out as a grid of four-point polygons, one for each pair of a ring step and a tube
 * step. Create first copies its arguments into the members that CreateFaces reads, then opens a
 * PrimitiveBuild, which holds the new group until Finish hands it to the document.
 */
#include "modelling/CreateTorus.h"

#include "modelling/PrimitiveFrame.h"

#include <cmath>

int32_t CreateTorus::Create(const double& Radius1, const double& Radius2, const int32_t& Segments,
                            const int32_t& Sides) {
    segments_ = Segments;
    sides_ = Sides;
    radius1_ = Radius1;
    radius2_ = Radius2;
    // Widened before the multiplication, so that the product cannot overflow 32 bits.
    PrimitiveBuild build(QStringLiteral("Torus"), int64_t{Segments} * Sides);
    groupName_ = build.Name();
    group_ = build.Group();
    CreateFaces(build);
    return build.Finish();
}

void CreateTorus::CreateFaces(PrimitiveBuild& build) {
    const double a = kTwoPi15 / segments_, b = kTwoPi15 / sides_;
    // P(k, m) at ring angle k·a and tube angle m·b; its normal is its offset from the centre
    // circle.
    const auto point = [&](int32_t k, int32_t m, double u, double v) {
        const double cp = RoundTrig(std::cos(k * a)), sp = RoundTrig(std::sin(k * a));
        const double ct = RoundTrig(std::cos(m * b)), st = RoundTrig(std::sin(m * b));
        const double ring = radius1_ + radius2_ * ct;
        const Vector3D p{ring * cp, radius2_ * st, ring * sp};
        const Vector3D centre{radius1_ * cp, 0, radius1_ * sp};
        return PrimitivePoint{{p[0], p[1], p[2], u, v},
                              {p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]}};
    };
    const double du = 1.0 / segments_, dv = 1.0 / sides_;
    double u = 0;
    for (int32_t i = 1; i <= segments_; ++i) {
        double v = 0;
        for (int32_t j = 1; j <= sides_; ++j) {
            // With 4 segments and 4 sides the first polygon spans ring and tube angles 0 to 90
            // degrees and u, v 0 to 0.25.
            build.AddPolygon({point(i - 1, j - 1, u, v), point(i, j - 1, u + du, v),
                              point(i, j, u + du, v + dv), point(i - 1, j, u, v + dv)});
            v += dv;
        }
        u += du;
    }
}
