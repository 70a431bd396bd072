#include "selection/SelectionHost.h"

#include "math/AppError.h"

namespace {
SelectionHost* gHost = nullptr;
} // namespace

void SetSelectionHost(SelectionHost* host) {
    gHost = host;
}

SelectionHost* GetSelectionHost() {
    return gHost;
}

SelectionHost& RequireSelectionHost() {
    if (!gHost)
        throw AppError(errInternal, QStringLiteral("The selection has no main window to report to."));
    return *gHost;
}
