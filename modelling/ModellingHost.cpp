/*
 * Holds the registered host as a borrowed pointer: whoever registers it must clear it before the
 * host is destroyed.
 */
#include "modelling/ModellingHost.h"

#include "math/AppError.h"

namespace {
ModellingHost* gHost = nullptr;
} // namespace

void SetModellingHost(ModellingHost* host) {
    gHost = host;
}

ModellingHost* GetModellingHost() {
    return gHost;
}

ModellingHost& RequireModellingHost() {
    if (!gHost)
        throw AppError(errInternal, QStringLiteral("The modelling tools have no main window to report to."));
    return *gHost;
}
