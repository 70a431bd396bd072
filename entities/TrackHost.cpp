/*
 * Holds the one registered track host as a plain pointer it does not own, and hands it out with or
 * without a null check.
 */
#include "entities/TrackHost.h"

#include "math/AppError.h"

namespace {

TrackHost* gHost = nullptr;

} // namespace

void SetTrackHost(TrackHost* host) {
    gHost = host;
}

TrackHost* GetTrackHost() {
    return gHost;
}

TrackHost& RequireTrackHost() {
    if (!gHost)
        throw AppError(errInternal, QStringLiteral("The track commands have no main window to report to."));
    return *gHost;
}
