#pragma once

#include <cstdint>
#include <vector>

// One applied rotation: an angle in degrees, signed as applied, about axis 0 x, 1 y, 2 z.
struct RotationStep {
    double Angle = 0;
    int32_t Axis = 0;
};

// The rotations of one edit in the order they were applied. Undo replays them from the last to
// the first with each angle negated; Redo from the first to the last as recorded.
class RotationLog {
public:
    void AddRotation(double angle, int32_t axis) { steps_.push_back({angle, axis}); }
    int32_t NumOfRotations() const { return static_cast<int32_t>(steps_.size()); }
    // Step i, 1 to NumOfRotations().
    const RotationStep& Step(int32_t i) const { return steps_.at(static_cast<std::size_t>(i - 1)); }
    void Clear() { steps_.clear(); }

    // Calls turn(angle, axis) for every step in the order Undo or Redo takes them.
    template <class Turn> void ReplayUndo(Turn&& turn) const {
        for (auto s = steps_.rbegin(); s != steps_.rend(); ++s)
            turn(-s->Angle, s->Axis);
    }
    template <class Turn> void ReplayRedo(Turn&& turn) const {
        for (const RotationStep& s : steps_)
            turn(s.Angle, s.Axis);
    }

private:
    std::vector<RotationStep> steps_;
};
