/*
 * Holds the one host pointer the hierarchy records share. It is not owned, so it must be set to
 * null before the host is destroyed.
 */
#include "undo/HierarchyHost.h"

#include "math/AppError.h"

namespace {
HierarchyHost* gHost = nullptr;
} // namespace

void SetHierarchyHost(HierarchyHost* host) {
    gHost = host;
}

HierarchyHost* GetHierarchyHost() {
    return gHost;
}

HierarchyHost& RequireHierarchyHost() {
    if (!gHost)
        throw AppError(errInternal,
                       QStringLiteral("The hierarchy records have no main window to report to."));
    return *gHost;
}
