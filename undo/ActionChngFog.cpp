/*
 * Keeps two fog settings and sends one to the engine on Undo or Redo; the setters only store.
 */
#include "undo/ActionChngFog.h"

#include "engine/Qor.h"

namespace {
void ApplyFog(const ActionChngFog::Colour& colour, double intensity) {
    // Colour and intensity take separate calls, so both are sent even when just one of them
    // differs.
    QOR_engine_set_atmospheric_effect(colour[0], colour[1], colour[2]);
    QOR_engine_set_atmospheric_effect_intensity(intensity);
}
} // namespace

void ActionChngFog::SetOldFogValues(const Colour& colour, double intensity) {
    oldColour_ = colour;
    oldIntensity_ = intensity;
}

void ActionChngFog::SetNewFogValues(const Colour& colour, double intensity) {
    newColour_ = colour;
    newIntensity_ = intensity;
}

void ActionChngFog::Undo() {
    ApplyFog(oldColour_, oldIntensity_);
}

void ActionChngFog::Redo() {
    ApplyFog(newColour_, newIntensity_);
}
