#pragma once

#include <QString>
#include <cstdint>

class PrimitiveBuild;

// Builds a closed cone: a base disc in the plane z = 0 centred on the origin and a side rising to
// the apex (0, 0, Height) in rows, the top row a fan of triangles.
class CreateCone {
public:
    // Builds the cone and makes it the selection. Returns its group; 0 when more than 100 sides
    // were asked for, which is refused with a message before anything is made. CapSegs is kept
    // but shapes nothing: the base is one polygon.
    int32_t Create(const double& Radius, const double& Height, const int32_t& CapSegs, const int32_t& Sides,
                   const int32_t& HeightSegs);

private:
    void CreateSides(PrimitiveBuild& build);
    void CreateCaps(PrimitiveBuild& build, bool up);

    double radius_ = 0;
    double height_ = 0;
    int32_t capSegs_ = 0;
    int32_t sides_ = 0;
    int32_t heightSegs_ = 0;
    double heightStep_ = 0;
    QString groupName_;
    int32_t group_ = 0;
};
