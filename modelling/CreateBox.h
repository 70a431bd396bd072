#pragma once

#include "math/Maths.h"

#include <QString>
#include <cstdint>

class PrimitiveBuild;

// Builds a box centred on the origin with its edges along the axes (depth along x, width along y,
// height along z): six faces, each a grid of four-point polygons facing outwards, each carrying
// the whole bitmap once.
class CreateBox {
public:
    // Builds the box and makes it the selection. Returns its group (0: nothing was made).
    int32_t Create(const double& Depth, const double& Width, const double& Height, const int32_t& DepthSegs,
                   const int32_t& WidthSegs, const int32_t& HeightSegs);

private:
    // One face from the corner in the positive direction of its two axes; the flag chooses the
    // normal and the point order.
    void CreateDepthWidthFaces(PrimitiveBuild& build, const Vector3D& corner, bool flag);
    void CreateWidthHeightFaces(PrimitiveBuild& build, const Vector3D& corner, bool flag);
    void CreateDepthHeightFaces(PrimitiveBuild& build, const Vector3D& corner, bool flag);

    double depthStep_ = 0;
    double widthStep_ = 0;
    double heightStep_ = 0;
    int32_t depthSegs_ = 0;
    int32_t widthSegs_ = 0;
    int32_t heightSegs_ = 0;
    double depth_ = 0;
    double width_ = 0;
    double height_ = 0;
    QString groupName_;
    int32_t group_ = 0;
};
