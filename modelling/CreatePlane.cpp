/*
 * Builds a flat grid of polygons facing +x: Create stores the steps and counts that CreateFaces
 * reads, passes it the lowest corner, and returns what Finish gives once the polygons are in.
 */
#include "modelling/CreatePlane.h"

#include "modelling/PrimitiveFrame.h"

int32_t CreatePlane::Create(const double& Width, const double& Height, const int32_t& WidthSegs,
                            const int32_t& HeightSegs) {
    widthSegs_ = WidthSegs;
    heightSegs_ = HeightSegs;
    width_ = Width;
    height_ = Height;
    widthStep_ = Width / WidthSegs;
    heightStep_ = Height / HeightSegs;

    PrimitiveBuild build(QStringLiteral("Plane"), int64_t{WidthSegs} * HeightSegs);
    groupName_ = build.Name();
    group_ = build.Group();
    // Starting half of each size below 0 centres the plane: width 4 and height 2 start at (0, -2,
    // -1).
    CreateFaces(build, Vector3D{0, -Width / 2, -Height / 2});
    return build.Finish();
}

// Column by column (y rising), each from the bottom up; u falls from 1 along y and v from 1
// along z, as running sums.
void CreatePlane::CreateFaces(PrimitiveBuild& build, const Vector3D& corner) {
    const Vector3D n{1, 0, 0};
    const double x = corner[0];
    const double du = 1.0 / widthSegs_, dv = 1.0 / heightSegs_;
    double u = 1;
    for (int32_t i = 1; i <= widthSegs_; ++i) {
        // Edges are multiplied out from the corner, not summed, so y1 of one column matches y0 of
        // the next.
        const double y0 = corner[1] + (i - 1) * widthStep_, y1 = corner[1] + i * widthStep_;
        double v = 1;
        for (int32_t j = 1; j <= heightSegs_; ++j) {
            const double z0 = corner[2] + (j - 1) * heightStep_, z1 = corner[2] + j * heightStep_;
            // The walk goes up z, then along +y, which is clockwise as seen from +x. With 4 width
            // segments the first column spans u from 1 to 0.75.
            build.AddPolygon({{{x, y0, z0, u, v}, n},
                              {{x, y0, z1, u, v - dv}, n},
                              {{x, y1, z1, u - du, v - dv}, n},
                              {{x, y1, z0, u - du, v}, n}});
            v -= dv;
        }
        u -= du;
    }
}
