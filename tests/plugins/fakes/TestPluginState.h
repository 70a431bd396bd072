#pragma once

#include "plgfrk/PlgFrkStatus.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What a test plug-in records and how the test steers it; the test reaches it through the
// plug-in library's export TestPluginState.
class IZULtoPlgFrk;
class QObject;

struct TestPluginState {
    std::vector<std::string> calls;
    std::string name;
    bool wantsViewportEvents = true;
    bool mouseUpAnswer = false;
    // Added to the x of every mouse event, to show what the next plug-in sees.
    float addToX = 0;
    // What the editor gave the plug-in at start-up: the host and the plug-in's index.
    IZULtoPlgFrk* host = nullptr;
    // The main window behind the host, as the plug-in found it (plgfrk/PlgFrkMainWindow.h).
    QObject* mainWindow = nullptr;
    int32_t index = 0;
    // Run by Import when set; its status is Import's.
    std::function<PlgFrkStatus()> onImport;
};
using TestPluginStateFn = TestPluginState* (*)();
