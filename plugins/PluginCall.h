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
// After a call into a plug-in: the busy state and progress mode belong to the call that turned
// them on, so each state that is on now and was off before the call is turned off, and that is
// logged as a warning. Never raises.
void EndStatesLeftByCall(const PluginCallStates& before, const QString& operation, bool failed) noexcept;

// A plug-in's operation that failed: its failure status, or the exception it let out, with the
// operation's name. Callers that know the plug-in report it by name (mdlPlugins.h).
class PluginCallFailed : public AppError {
public:
    PluginCallFailed(const QString& operation, int32_t number, QString description, QString source)
        : AppError(number, std::move(description), std::move(source)), operation_(operation) {}
    const QString& Operation() const { return operation_; }

private:
    QString operation_;
};

// Around one call of plug-in index: meanwhile the editor's note names the plug-in
// (PluginCrashNotes.h). A copy of the editor that the plug-in made by forking and that comes back
// from the call ends there at once (status 0): it is no editor, and would act as one beside it.
int32_t BeginPluginCall(int32_t index) noexcept;
void EndPluginCall(int32_t outer) noexcept;

// Calls one operation of plug-in index through the framework's edge. The states the call left on
// are ended; a failure status, or an exception the plug-in let out, is raised as a
// PluginCallFailed with the status's number, description and source.
template <class Body> void CallPlugin(int32_t index, const QString& operation, Body&& body) {
    const PluginCallStates before = CurrentPluginCallStates();
    const int32_t outer = BeginPluginCall(index);
    const PlgFrkStatus status = PlgFrkGuarded(operation, std::forward<Body>(body));
    EndPluginCall(outer);
    EndStatesLeftByCall(before, operation, status.Failed());
    if (status.Failed())
        throw PluginCallFailed(operation, status.Number, status.Description,
                               status.Source.isEmpty() ? kDefaultErrSource : status.Source);
}
