#include "selection/SelectionHost.h"

#include "math/AppError.h"
#include "scene/SceneHub.h"
#include "selection/SelectionDispatcher.h"

namespace {
SelectionHost* gHost = nullptr;
// The dispatcher follows the selections the commands set while there is a window to follow
// them in.
Connection gSelectionSet;
} // namespace

void SetSelectionHost(SelectionHost* host) {
    gHost = host;
    gSelectionSet =
        host ? GetSceneHub().SelectionSet.Connect([] { ThingsToDoOnSelectedEntityChange(); }) : Connection();
}

SelectionHost* GetSelectionHost() {
    return gHost;
}

SelectionHost& RequireSelectionHost() {
    if (!gHost)
        throw AppError(errInternal, QStringLiteral("The selection has no main window to report to."));
    return *gHost;
}
