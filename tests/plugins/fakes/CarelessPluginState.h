#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

class IZULtoPlgFrk;

// What the careless plug-in does wrong, by operation: "Constructor", "PluginVersion", "SetHost",
// any operation of the plug-in interface by its name, and "Button" (its tool bar button's slot).
enum class Misdeed {
    None,
    // Answers a failure status: number 1001, description "<operation> refused".
    Fail,
    // Lets a std::runtime_error "<operation> exploded" out.
    Throw,
    // Turns the busy state on, or progress mode, and returns success.
    LeaveBusy,
    LeaveProgress,
    // Calls host services, pass-throughs and the main window's 3D-animation operations (on the
    // animation threadAnimation) from a thread of its own, threadRounds times, waits for it and
    // returns success; what each call answered the first time goes to threadCalls.
    CallFromThread,
    // Triggers the main window's menu items named in menuItems, in order, then asks the host to
    // record an action and to empty the undo stack (answers in hostCalls), and returns success.
    TriggerMenuItems,
};

// The careless plug-in's switches and what it saw; the test reaches them through the library's
// export CarelessPluginStateOf, also before the editor loads it.
struct CarelessPluginState {
    std::map<std::string, Misdeed> misdeeds;
    // A file-format plug-in offering import and export, instead of a tool bar plug-in.
    bool fileFormat = false;
    std::vector<std::string> calls;
    std::vector<std::string> menuItems;
    // A call's name and the error number it answered, 0 for success.
    std::vector<std::pair<std::string, int>> threadCalls, hostCalls;
    int threadRounds = 1;
    int threadAnimation = 0;
    // What the editor gave it.
    IZULtoPlgFrk* host = nullptr;
    int32_t index = 0;

    int Count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : calls)
            n += c == call ? 1 : 0;
        return n;
    }
};
using CarelessPluginStateFn = CarelessPluginState* (*)();
