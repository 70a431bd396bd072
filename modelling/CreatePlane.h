#pragma once

#include "math/Maths.h"

#include <QString>
#include <cstdint>

class PrimitiveBuild;

// Builds a flat rectangle in the y-z plane through the origin, facing +x: a grid of four-point
// polygons carrying the bitmap once.
class CreatePlane {
public:
    // Builds the plane and makes it the selection. Returns its group (0: nothing was made).
    int32_t Create(const double& Width, const double& Height, const int32_t& WidthSegs,
                   const int32_t& HeightSegs);

private:
    void CreateFaces(PrimitiveBuild& build, const Vector3D& corner);

    double widthStep_ = 0;
    double heightStep_ = 0;
    int32_t widthSegs_ = 0;
    int32_t heightSegs_ = 0;
    double width_ = 0;
    double height_ = 0;
    QString groupName_;
    int32_t group_ = 0;
};
