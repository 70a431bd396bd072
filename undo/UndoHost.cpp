/*
 * Holds the one host pointer that the undo records share.
 */
#include "undo/UndoHost.h"

#include "math/AppError.h"

namespace {
// Not owned: the host must be unset before it is destroyed.
UndoHost* gHost = nullptr;
} // namespace

void SetUndoHost(UndoHost* host) {
    gHost = host;
}

UndoHost* GetUndoHost() {
    return gHost;
}

UndoHost& RequireUndoHost() {
    if (!gHost)
        throw AppError(errInternal, QStringLiteral("The undo records have no main window to report to."));
    return *gHost;
}
