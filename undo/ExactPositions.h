#pragma once

#include "math/Maths.h"

#include <cstdint>
#include <span>
#include <vector>

// The positions of what a move, turn or scaling is about to change, read before it, for its Undo
// to put back exactly: the inverse transform a record applies leaves rounding errors in the last
// bits of the coordinates. Write takes each point (with its stored normal) and each track point
// that the inverse brought back within rounding of where it was to that very place; one that is
// farther off was moved by other means since, and stays where the inverse put it. A point or track
// deleted since, or a track given other points, is passed over.
class ExactPositions {
public:
    ExactPositions() = default;
    // The points (handles) and the tracks as they are now.
    ExactPositions(std::span<const int32_t> points, std::span<const int32_t> tracks);

    void Write() const;
    bool Empty() const { return points_.empty() && tracks_.empty(); }

private:
    struct Point {
        int32_t point = 0;
        Vector3D xyz{};
        Vector3D normal{};
    };
    struct Track {
        int32_t track = 0;
        std::vector<Vector3D> points;
    };
    std::vector<Point> points_;
    std::vector<Track> tracks_;
};

// Every point of group and its sub-groups, in the engine's walk; none for group 0.
std::vector<int32_t> PointsOfGroup(int32_t group);
