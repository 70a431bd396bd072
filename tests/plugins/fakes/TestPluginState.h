#pragma once

#include <string>
#include <vector>

// What a test plug-in records and how the test steers it; the test reaches it through the
// plug-in library's export TestPluginState.
struct TestPluginState {
    std::vector<std::string> calls;
    std::string name;
    bool wantsViewportEvents = true;
    bool mouseUpAnswer = false;
    // Added to the x of every mouse event, to show what the next plug-in sees.
    float addToX = 0;
};
using TestPluginStateFn = TestPluginState* (*)();
