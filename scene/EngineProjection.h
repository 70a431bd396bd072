#pragma once

#include "math/Maths.h"
#include "scene/ScreenPoint.h"

#include <cstdint>
#include <functional>

// The engine's projections through its current camera, which every overlay draws with. Kept
// behind one replaceable pair so overlays can be checked against a known projection.
class EngineProjection {
public:
    using EdgeFunction = std::function<int32_t(const Vector3D&, const Vector3D&, ScreenPoint&, ScreenPoint&)>;
    using PointFunction = std::function<int32_t(const Vector3D&, ScreenPoint&)>;

    // Projects a segment; -1 and 1 mean nothing to draw, any other answer filled s1 and s2.
    static int32_t EdgeTo2D(const Vector3D& a, const Vector3D& b, ScreenPoint& s1, ScreenPoint& s2);
    // Projects a point; 0 means it is to be drawn at s.
    static int32_t PointTo2D(const Vector3D& p, ScreenPoint& s);

    // Uses other projections from now on; empty functions bring the engine's back.
    static void Replace(EdgeFunction edge, PointFunction point);
};
