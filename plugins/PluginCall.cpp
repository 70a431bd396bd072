#include "plugins/PluginCall.h"

#include "app/ErrLog.h"
#include "plugins/PluginWindowHost.h"

#include <QStringList>

namespace {

PluginWindowHost* gWatched = nullptr;

} // namespace

void WatchPluginCallStates(PluginWindowHost* window) {
    gWatched = window;
}

PluginCallStates CurrentPluginCallStates() {
    if (!gWatched)
        return {};
    return {gWatched->IsBusy(), gWatched->InProgressMode()};
}

void EndStatesLeftByFailedCall(const PluginCallStates& before, const QString& operation) noexcept {
    if (!gWatched)
        return;
    try {
        QStringList ended;
        if (gWatched->InProgressMode() && !before.progress) {
            gWatched->SetStatusBarToProgressMode(false);
            ended.append(QStringLiteral("progress mode"));
        }
        if (gWatched->IsBusy() && !before.busy) {
            gWatched->SetMousePtrToHourGlass(true);
            ended.append(QStringLiteral("busy state"));
        }
        if (!ended.isEmpty())
            LogEventQuietly(
                QStringLiteral("The plug-in's %1 failed and left %2 on; the editor turned it off.")
                    .arg(operation, ended.join(QStringLiteral(" and "))),
                ErrLog::vbLogEventTypeWarning);
    } catch (...) {
        LogEventQuietly(
            QStringLiteral("The plug-in's %1 failed; its busy state or progress mode could not be "
                           "turned off.")
                .arg(operation),
            ErrLog::vbLogEventTypeWarning);
    }
}
