#pragma once

#include "math/Maths.h"

#include <cstdint>
#include <span>
#include <vector>

// The positions of what a move, turn or scaling is about to change, read before it, for its Undo
// to put back exactly: the inverse transform a record applies leaves rounding errors in the last
// bits of the coordinates. Write takes each point (with its stored normal) and each track point
// that the inverse brought back within rounding of where it was to that very place; one that is
// farther off was moved by other means since, and stays where the inverse put it. The frames of
// the groups are taken back the same way, after the points: each group's axes, its rotate
// reference point and, for a group without points below it, the location it keeps. A point,
// track or group deleted since, or a track given other points, is passed over.
class ExactPositions {
public:
    ExactPositions() = default;
    // The points (handles), the tracks, and the groups with every group inside them, as they are
    // now.
    ExactPositions(std::span<const int32_t> points, std::span<const int32_t> tracks,
                   std::span<const int32_t> groups = {});

    void Write() const;
    bool Empty() const { return points_.empty() && tracks_.empty() && frames_.empty(); }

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
    struct Frame {
        int32_t group = 0;
        Vector3D axes[3]{};
        Vector3D reference{};
        // Its location, which only a group without points below it keeps of its own.
        bool empty = false;
        Vector3D location{};
        // How far from the origin the group reaches: its rounding grows with that, and with the
        // distance of its reference point.
        double reach = 0;
    };
    void WriteFrame(const Frame& kept) const;
    std::vector<Point> points_;
    std::vector<Track> tracks_;
    // A group before the groups inside it: putting back a location carries those along.
    std::vector<Frame> frames_;
};

// Every point of group and its sub-groups, in the engine's walk; none for group 0.
std::vector<int32_t> PointsOfGroup(int32_t group);
