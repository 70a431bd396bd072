/*
 * Keeps one unowned pointer to the current TransformHost and hands it out as it is, or as a
 * reference with an AppError when null.
 */
#include "transform/TransformHost.h"

#include "math/AppError.h"

namespace {
TransformHost* gHost = nullptr;
} // namespace

void SetTransformHost(TransformHost* host) {
    gHost = host;
}

TransformHost* GetTransformHost() {
    return gHost;
}

TransformHost& RequireTransformHost() {
    if (!gHost)
        throw AppError(errInternal, QStringLiteral("The transform tools have no main window to report to."));
    return *gHost;
}
