/*
 * Condenses wheel events into one direction for each Take, which also empties the count, and turns
 * a direction into a new orbit radius.
 */
#include "viewport/MouseWheel.h"

void MouseWheel::Add(int32_t delta) {
    if (count_ >= kMaxPerTurn)
        return;
    ++count_;
    direction_ = static_cast<int16_t>(delta > 0 ? 1 : delta < 0 ? -1 : 0);
}

int16_t MouseWheel::Take() {
    const int16_t d = direction_;
    direction_ = 0;
    count_ = 0;
    return d;
}

double MouseWheel::StepRadius(double radius, int16_t d, double worldSize, double navigationSpeed, bool shift,
                              double zoom) {
    // With world size 1000, speed 0.01 and zoom 50, a step is 0.6.
    const double k = shift ? 30 : 3;
    const double r = radius + d * worldSize * navigationSpeed * k / zoom;
    return r < kMinRadius ? kMinRadius : r;
}
