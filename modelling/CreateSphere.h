#pragma once

#include <QString>
#include <cstdint>

class PrimitiveBuild;

// Builds a sphere centred on the origin with its poles on the z axis, as a latitude-longitude
// mesh of Segments + 1 stacks and twice as many slices: fans of triangles at the poles and
// four-point polygons between them. Each point's normal is its position.
class CreateSphere {
public:
    // Builds the sphere and makes it the selection. Returns its group (0: nothing was made).
    int32_t Create(const double& Radius, const int32_t& Segments);

private:
    void CreateFaces(PrimitiveBuild& build);

    int32_t segments_ = 0;
    double radius_ = 0;
    QString groupName_;
    int32_t group_ = 0;
};
