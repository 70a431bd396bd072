/*
 * Builds an axis-aligned box as six grids of polygons. Create first stores the segment counts and
 * steps in the fields, because the three face builders read them from there. It then opens a
 * PrimitiveBuild and calls each builder twice, for two opposite faces, with the corner giving the
 * position and the flag the direction. Finish comes last, once the polygons are in.
 */
#include "modelling/CreateBox.h"

#include "modelling/PrimitiveFrame.h"

int32_t CreateBox::Create(const double& Depth, const double& Width, const double& Height,
                          const int32_t& DepthSegs, const int32_t& WidthSegs, const int32_t& HeightSegs) {
    depthSegs_ = DepthSegs;
    widthSegs_ = WidthSegs;
    heightSegs_ = HeightSegs;
    depth_ = Depth;
    width_ = Width;
    height_ = Height;
    // The segment counts need to be at least 1, as these steps and the bitmap steps in the
    // builders divide by them.
    depthStep_ = Depth / DepthSegs;
    widthStep_ = Width / WidthSegs;
    heightStep_ = Height / HeightSegs;

    // Opposite faces have equal grids, hence the 2: with 2, 3 and 4 segments in depth, width and
    // height this is 2 * (6 + 12 + 8) = 52.
    const int64_t count = 2 * (int64_t{DepthSegs} * WidthSegs + int64_t{WidthSegs} * HeightSegs +
                               int64_t{DepthSegs} * HeightSegs);
    PrimitiveBuild build(QStringLiteral("Box"), count);
    groupName_ = build.Name();
    group_ = build.Group();
    const double d = Depth / 2, w = Width / 2, h = Height / 2;
    // The corner a has the lowest coordinates; the others each move one axis to its far side. For
    // depth 4, width 2 and height 6, a is (-2, -1, -3), b is (2, -1, -3), c is (-2, 1, -3) and top
    // is (-2, -1, 3).
    const Vector3D a{-d, -w, -h}, b{d, -w, -h}, c{-d, w, -h}, top{-d, -w, h};
    CreateDepthWidthFaces(build, a, false);
    CreateDepthWidthFaces(build, top, true);
    CreateWidthHeightFaces(build, a, false);
    CreateWidthHeightFaces(build, b, true);
    // The flags are the other way round for this pair: true means -y in this builder, but +z and
    // +x in the other two.
    CreateDepthHeightFaces(build, a, true);
    CreateDepthHeightFaces(build, c, false);
    return build.Finish();
}

// In each builder the bitmap coordinates are running sums along the face's two axes, as the
// grid is walked: the first builder counts up from 0, the others down from 1.

void CreateBox::CreateDepthWidthFaces(PrimitiveBuild& build, const Vector3D& corner, bool flag) {
    const Vector3D n{0, 0, flag ? 1.0 : -1.0};
    const double z = corner[2];
    const double du = 1.0 / widthSegs_, dv = 1.0 / depthSegs_;
    double v = 0;
    for (int32_t i = 1; i <= depthSegs_; ++i) {
        const double x0 = corner[0] + (i - 1) * depthStep_, x1 = corner[0] + i * depthStep_;
        double u = 0;
        for (int32_t j = 1; j <= widthSegs_; ++j) {
            const double y0 = corner[1] + (j - 1) * widthStep_, y1 = corner[1] + j * widthStep_;
            const PrimitivePoint p00{{x0, y0, z, u, v}, n}, p10{{x1, y0, z, u, v + dv}, n},
                p11{{x1, y1, z, u + du, v + dv}, n}, p01{{x0, y1, z, u + du, v}, n};
            // Either order runs clockwise as seen from the side the normal points to, so the order
            // and the normal must change together.
            if (flag)
                build.AddPolygon({p00, p01, p11, p10});
            else
                build.AddPolygon({p00, p10, p11, p01});
            u += du;
        }
        v += dv;
    }
}

void CreateBox::CreateWidthHeightFaces(PrimitiveBuild& build, const Vector3D& corner, bool flag) {
    const Vector3D n{flag ? 1.0 : -1.0, 0, 0};
    const double x = corner[0];
    const double du = 1.0 / widthSegs_, dv = 1.0 / heightSegs_;
    // With 2 width segments the first column takes u from 1 to 0.5 and the second from 0.5 to 0.
    double u = 1;
    for (int32_t i = 1; i <= widthSegs_; ++i) {
        const double y0 = corner[1] + (i - 1) * widthStep_, y1 = corner[1] + i * widthStep_;
        double v = 1;
        for (int32_t j = 1; j <= heightSegs_; ++j) {
            const double z0 = corner[2] + (j - 1) * heightStep_, z1 = corner[2] + j * heightStep_;
            const PrimitivePoint p00{{x, y0, z0, u, v}, n}, p10{{x, y1, z0, u - du, v}, n},
                p11{{x, y1, z1, u - du, v - dv}, n}, p01{{x, y0, z1, u, v - dv}, n};
            if (flag)
                build.AddPolygon({p00, p01, p11, p10});
            else
                build.AddPolygon({p00, p10, p11, p01});
            v -= dv;
        }
        u -= du;
    }
}

void CreateBox::CreateDepthHeightFaces(PrimitiveBuild& build, const Vector3D& corner, bool flag) {
    const Vector3D n{0, flag ? -1.0 : 1.0, 0};
    const double y = corner[1];
    const double du = 1.0 / depthSegs_, dv = 1.0 / heightSegs_;
    double u = 1;
    for (int32_t i = 1; i <= depthSegs_; ++i) {
        const double x0 = corner[0] + (i - 1) * depthStep_, x1 = corner[0] + i * depthStep_;
        // Each column starts again at the bottom edge, so v has to go back to 1 here.
        double v = 1;
        for (int32_t j = 1; j <= heightSegs_; ++j) {
            const double z0 = corner[2] + (j - 1) * heightStep_, z1 = corner[2] + j * heightStep_;
            const PrimitivePoint p00{{x0, y, z0, u, v}, n}, p10{{x1, y, z0, u - du, v}, n},
                p11{{x1, y, z1, u - du, v - dv}, n}, p01{{x0, y, z1, u, v - dv}, n};
            if (flag)
                build.AddPolygon({p00, p01, p11, p10});
            else
                build.AddPolygon({p00, p10, p11, p01});
            v -= dv;
        }
        u -= du;
    }
}
