#pragma once

#include "undo/UndoRecord.h"

#include <array>
#include <cstdint>

// The record of one visit of the fog dialog (action code 31): the fog colour (red, green, blue,
// 0 to 255 each) and intensity from before and after. Undo gives the engine the values from
// before, Redo those from after.
class ActionChngFog : public UndoRecord {
public:
    using Colour = std::array<int32_t, 3>;

    void Undo() override;
    void Redo() override;

    void SetOldFogValues(const Colour& colour, double intensity);
    void SetNewFogValues(const Colour& colour, double intensity);

    const Colour& OldColour() const { return oldColour_; }
    const Colour& NewColour() const { return newColour_; }
    double OldIntensity() const { return oldIntensity_; }
    double NewIntensity() const { return newIntensity_; }

private:
    Colour oldColour_{};
    Colour newColour_{};
    double oldIntensity_ = 0.0;
    double newIntensity_ = 0.0;
};
