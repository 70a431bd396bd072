#pragma once

#include "math/Maths.h"

#include <array>
#include <cstdint>
#include <memory>

// The oriented box of one group as captured by Initialize: location and half sizes stay fixed
// until the next Initialize, while each Draw follows the group's orientation of that moment.
class BoundingBox {
public:
    // Captures the group's location and dimensions; draws nothing, changes nothing.
    void Initialize(int32_t group);
    // Draws the twelve edges into the picture being painted (OverlayDC) with the shared line
    // drawer and the pen selected there. Draws nothing outside a paint.
    void Draw(int16_t viewport) const;

    int32_t Group() const { return group_; }
    // The eight corners Draw joins, in world space, as the group is turned now.
    std::array<Vector3D, 8> WorldCorners() const;

private:
    int32_t group_ = 0;
    Vector3D location_{};
    Vector3D halfSize_{};
    std::array<Vector3D, 8> localCorners_{};
};
