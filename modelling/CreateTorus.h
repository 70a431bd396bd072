#pragma once

#include <QString>
#include <cstdint>

class PrimitiveBuild;

// Builds a ring-shaped tube centred on the origin around the y axis: Segments polygons around
// the ring times Sides around the tube, each point's normal its offset from the tube's centre
// circle.
class CreateTorus {
public:
    // Builds the torus and makes it the selection. Returns its group (0: nothing was made).
    int32_t Create(const double& Radius1, const double& Radius2, const int32_t& Segments,
                   const int32_t& Sides);

private:
    void CreateFaces(PrimitiveBuild& build);

    int32_t segments_ = 0;
    int32_t sides_ = 0;
    double radius1_ = 0;
    double radius2_ = 0;
    QString groupName_;
    int32_t group_ = 0;
};
