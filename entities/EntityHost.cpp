/*
 * Keeps the one host pointer that the entity commands share; it is not owned, and nothing here
 * deletes the host.
 */
#include "entities/EntityHost.h"

#include "math/AppError.h"

namespace {
EntityHost* gHost = nullptr;
} // namespace

void SetEntityHost(EntityHost* host) {
    gHost = host;
}

EntityHost* GetEntityHost() {
    return gHost;
}

EntityHost& RequireEntityHost() {
    if (!gHost)
        throw AppError(errInternal, QStringLiteral("The entity commands have no main window to report to."));
    return *gHost;
}
