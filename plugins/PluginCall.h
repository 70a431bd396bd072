#pragma once

#include "math/AppError.h"
#include "plgfrk/PlgFrkGuard.h"

class PluginWindowHost;

// The main window's states that a plug-in turns on and off through the host: the busy state and
// the status bar's progress mode.
struct PluginCallStates {
    bool busy = false;
    bool progress = false;
};

// The window whose states plug-in calls watch: the one the plug-ins were started with, until they
// are unloaded; null watches nothing.
void WatchPluginCallStates(PluginWindowHost* window);
PluginCallStates CurrentPluginCallStates();
// After a failed call: a plug-in that fails never turns off what it turned on, so each state that
// is on now and was off before the call is turned off, and that is logged as a warning. Never
// raises.
void EndStatesLeftByFailedCall(const PluginCallStates& before, const QString& operation) noexcept;

// Calls one operation of a plug-in through the framework's edge: a failure status, or an
// exception the plug-in let out, is raised as an AppError with the status's number, description
// and source, after the states the failed call left on are ended.
template <class Body> void CallPlugin(const QString& operation, Body&& body) {
    const PluginCallStates before = CurrentPluginCallStates();
    const PlgFrkStatus status = PlgFrkGuarded(operation, std::forward<Body>(body));
    if (status.Failed()) {
        EndStatesLeftByFailedCall(before, operation);
        throw AppError(status.Number, status.Description,
                       status.Source.isEmpty() ? kDefaultErrSource : status.Source);
    }
}
