#pragma once

#include "plgfrk/PlgFrk.h"

// The host interface's engine pass-throughs: each method calls its engine function once, through
// the editor's engine layer, and touches nothing of the editor's own (no scene tree, marker,
// selection, undo record, repaint or unsaved mark). The methods and their bodies are made by the
// build from plgfrk/PassThroughSlots.txt and the engine's function table; a method whose engine
// function the table lacks answers "Not available". The main window's host derives from it.
class PassThroughHost : public IZULtoPlgFrk {
public:
#include "plugins/PassThroughHostMethods.inc"

protected:
    PassThroughHost() = default;
    ~PassThroughHost() = default;
};
