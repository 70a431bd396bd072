#pragma once

#include <cstdint>

// The wheel as the viewports use it: notches turned between two idle turns are gathered, and
// each turn takes at most one step in the direction of the last notch. The step moves the
// focused viewport's camera along its orbit radius.
class MouseWheel {
public:
    // Wheel events taken in one turn; later ones in the same turn are absorbed but not counted.
    static constexpr int32_t kMaxPerTurn = 100;
    // The radius never goes below this.
    static constexpr double kMinRadius = 0.00001;

    // One wheel event: delta as the toolkit gives it, positive when turned away from the user.
    void Add(int32_t delta);
    // The direction of the last event gathered since the previous call (-1, 0 or 1); empties.
    int16_t Take();
    int32_t Pending() const { return count_; }

    // The orbit radius after one step of direction d: the world's size times the navigation
    // speed times 3 (30 with Shift), over the camera's zoom, never below kMinRadius.
    static double StepRadius(double radius, int16_t d, double worldSize, double navigationSpeed, bool shift,
                             double zoom);

private:
    int16_t direction_ = 0;
    int32_t count_ = 0;
};
