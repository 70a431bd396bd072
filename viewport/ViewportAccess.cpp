/*
 * Gives checked access to the main window's world state, the viewports and their cameras, with
 * null, false or 0 where something does not exist yet.
 */
#include "viewport/ViewportAccess.h"

#include "math/AppError.h"
#include "viewport/ViewportArea.h"
#include "viewport/ViewportHost.h"
#include "viewport/camera.h"

namespace {

size_t CheckedIndex(int32_t index) {
    // Checked before the cast, which would turn -1 into a huge index.
    if (index < 0 || index > 3)
        throw AppError(errSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    return static_cast<size_t>(index);
}

} // namespace

bool WorldIsLoaded() {
    const ViewportHost* host = GetViewportHost();
    return host && host->WorldLoaded();
}

picWindow* View(int32_t index) {
    // Checked first, so a bad index raises its error even without an area.
    const size_t i = CheckedIndex(index);
    ViewportArea* area = CurrentViewportArea();
    return area ? area->View(static_cast<int>(i)) : nullptr;
}

camera* CameraOf(int32_t index) {
    return ViewportCameras[CheckedIndex(index)].get();
}

int32_t SceneCameraOf(int32_t index) {
    const camera* cam = CameraOf(index);
    return cam ? cam->lngSceneCamera : 0;
}
