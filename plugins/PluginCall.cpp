/*
 * Brackets a call into a plug-in with a crash note and a comparison of the window's states.
 * CallPlugin takes the snapshot first, and hands what BeginPluginCall returned back to
 * EndPluginCall before the states are compared.
 */
#include "plugins/PluginCall.h"

#include "app/ErrLog.h"
#include "app/StatusLine.h"
#include "plugins/PluginCrashNotes.h"
#include "plugins/PluginLoaderExit.h"
#include "plugins/PluginWindowHost.h"

#include <QStringList>
#include <unistd.h>

namespace {

// Not owned: it must be set to null before the window goes, as later calls dereference it.
PluginWindowHost* gWatched = nullptr;

} // namespace

int32_t BeginPluginCall(int32_t index) noexcept {
    return NotePluginCall(index);
}

void EndPluginCall(int32_t outer) noexcept {
    // Comes first, so that a forked copy leaves without running exit handlers or going on to the
    // states below.
    if (IsMarkedCopyOfPluginLoader())
        ::_exit(0);
    NotePluginCallOver(outer);
}

void WatchPluginCallStates(PluginWindowHost* window) {
    gWatched = window;
}

PluginCallStates CurrentPluginCallStates() {
    if (!gWatched)
        return {};
    return {gWatched->IsBusy(), GetStatusLine().InProgressMode()};
}

void EndStatesLeftByCall(const PluginCallStates& before, const QString& operation, bool failed) noexcept {
    if (!gWatched)
        return;
    try {
        QStringList ended;
        // With busy on before and both on now, only progress mode ends: an outer call's state
        // survives a nested one.
        if (GetStatusLine().InProgressMode() && !before.progress) {
            GetStatusLine().SetProgressMode(false);
            ended.append(QStringLiteral("progress mode"));
        }
        if (gWatched->IsBusy() && !before.busy) {
            gWatched->SetMousePtrToHourGlass(true);
            ended.append(QStringLiteral("busy state"));
        }
        if (!ended.isEmpty())
            LogEventQuietly(QStringLiteral("The plug-in's %1 %2 and left %3 on; the editor turned it off.")
                                .arg(operation,
                                     failed ? QStringLiteral("failed") : QStringLiteral("returned"),
                                     ended.join(QStringLiteral(" and "))),
                            ErrLog::vbLogEventTypeWarning);
    } catch (...) {
        // An exception leaving this noexcept function would end the editor, so it becomes a
        // warning.
        LogEventQuietly(QStringLiteral("After the plug-in's %1 its busy state or progress mode could not be "
                                       "turned off.")
                            .arg(operation),
                        ErrLog::vbLogEventTypeWarning);
    }
}
