#pragma once

#include "math/Maths.h"

#include <cstdint>
#include <span>
#include <vector>

// The positions and stored normals of some points, read at one moment and written back exactly,
// whatever is selected when they are written. A point deleted from the engine since is passed
// over; a normal that is as read already is left alone.
class PointStates {
public:
    // Reads the points, replacing what was read before.
    void Read(std::span<const int32_t> points);
    // Reads the same points again.
    void ReadAgain();
    void Write() const;

    bool Empty() const { return states_.empty(); }
    bool SameAs(const PointStates& other) const { return states_ == other.states_; }

private:
    struct State {
        int32_t point = 0;
        Vector3D xyz{};
        Vector3D normal{};
        bool operator==(const State&) const = default;
    };
    std::vector<State> states_;
};
