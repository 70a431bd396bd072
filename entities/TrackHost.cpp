#include "entities/TrackHost.h"

#include "entities/TrackPointSelection.h"
#include "math/AppError.h"
#include "scene/SceneHub.h"

namespace {

TrackHost* gHost = nullptr;
Connection gSelectionWatch;

} // namespace

void SetTrackHost(TrackHost* host) {
    gHost = host;
    gSelectionWatch = host ? GetSceneHub().SelectionChanged.Connect(FollowSelectedTrack) : Connection();
}

TrackHost* GetTrackHost() {
    return gHost;
}

TrackHost& RequireTrackHost() {
    if (!gHost)
        throw AppError(errInternal, QStringLiteral("The track commands have no main window to report to."));
    return *gHost;
}
