#pragma once

#include "plgfrk/PlgFrk.h"

// The host interface's engine pass-throughs: each method calls its engine function once, through
// the editor's engine layer, and touches nothing of the editor's own (no scene tree, marker,
// selection, undo record, repaint or unsaved mark). The methods and their bodies are made by the
// build from plgfrk/PassThroughSlots.txt and the engine's function table; a method whose engine
// function the table lacks answers "Not available". Each one goes through PassThrough with the
// calling plug-in, which refuses a call from another thread than the editor's before anything
// else. The main window's host derives from it.
class PassThroughHost : public IZULtoPlgFrk {
public:
#include "plugins/PassThroughHostMethods.inc"

protected:
    // callingPlugin: the index of the plug-in that holds this host, for the log line of a refused
    // call (0 when none does).
    PassThroughHost() = default;
    explicit PassThroughHost(int32_t callingPlugin) : callingPlugin_(callingPlugin) {}
    ~PassThroughHost() = default;
    int32_t CallingPlugin() const {
        return callingPlugin_;
    }

private:
    int32_t callingPlugin_ = 0;
};
