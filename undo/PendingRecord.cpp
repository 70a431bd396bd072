/*
 * Undo and Redo both end in the same logged warning, which names the operation and the action
 * code, as in "Undo of action 22 changed nothing".
 */
#include "undo/PendingRecord.h"

#include "app/ErrLog.h"

namespace {

void LogNothingReplayed(int32_t actionType, const char* operation) {
    LogEventQuietly(QStringLiteral("%1 of action %2 changed nothing: that action is not recorded yet.")
                        .arg(QLatin1String(operation), QString::number(actionType)),
                    ErrLog::vbLogEventTypeWarning);
}

} // namespace

void PendingRecordBase::Undo() {
    LogNothingReplayed(actionType_, "Undo");
}

void PendingRecordBase::Redo() {
    LogNothingReplayed(actionType_, "Redo");
}
