/*
 * Keeps one borrowed pointer to the registered host, which the accessors hand out and the busy
 * cursor uses.
 */
#include "modelling/ModellingDialogHost.h"

#include "math/AppError.h"

namespace {
ModellingDialogHost* gHost = nullptr;
} // namespace

void SetModellingDialogHost(ModellingDialogHost* host) {
    gHost = host;
}

ModellingDialogHost* GetModellingDialogHost() {
    return gHost;
}

ModellingDialogHost& RequireModellingDialogHost() {
    if (!gHost)
        throw AppError(errInternal,
                       QStringLiteral("The modelling dialogs have no main window to report to."));
    return *gHost;
}

// The host is remembered here, so the destructor restores the one that was made busy even if
// another is registered meanwhile.
ModellingBusyCursor::ModellingBusyCursor(bool busy) : host_(busy ? gHost : nullptr) {
    if (host_)
        host_->SetBusy(true);
}

ModellingBusyCursor::~ModellingBusyCursor() {
    if (!host_)
        return;
    try {
        host_->SetBusy(false);
    } catch (...) {
        // A destructor must not throw; the next restoring call ends the busy state.
    }
}
