#pragma once

#include "world/RenderState.h"

#include <cstdint>

namespace kestrom {

// Engine-wide switches set through the "engine" and "light" families.
struct EngineSettings {
    int32_t speakerMode = 1;
    int32_t autoCorrectMode = 1;
    bool logWindowHidden = false;
    int32_t pictureQuality = RenderState::kFullQuality;
    int32_t normalsMode = 1001;
    // The 3D card in use: the renderer applies the card's settings (antialiasing) while it is.
    bool acceleratorWanted = false;
    RenderState render;
};

EngineSettings& settings();

// True while the engine holds any world object; the world keeps this up to date.
bool worldHoldsObjects();

// Drops every world object and resets the handle counter's users (not the counter itself).
void resetWorld();

} // namespace kestrom
