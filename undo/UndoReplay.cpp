/*
 * Keeps one flag, set while an entry is replayed, by which commands are refused.
 */
#include "undo/UndoReplay.h"

#include "app/ErrLog.h"
#include "app/LocaleResources.h"

namespace {
constexpr int32_t kRefusedWhileReplaying = 793;
bool gReplaying = false;
} // namespace

bool ReplayingUndo() {
    return gReplaying;
}

UndoReplay::UndoReplay() : outer_(gReplaying) {
    gReplaying = true;
}

UndoReplay::~UndoReplay() {
    // Putting back the outer value keeps the flag set when a nested replay ends.
    gReplaying = outer_;
}

bool RefuseWhileReplayingUndo(const QString& command) noexcept {
    if (!gReplaying)
        return false;
    // A failure to log must not leave this noexcept function.
    try {
        LogEventQuietly(GetLocaleString(kRefusedWhileReplaying).arg(command), ErrLog::vbLogEventTypeWarning);
    } catch (...) {
    }
    return true;
}
