/*
 * Recognises the edit mode by comparing the panel's tab and combo texts with message-table
 * entries, on values fetched anew from the installed source at each request.
 */
#include "scene/WorkspaceEditMode.h"

#include "app/LocaleResources.h"

#include <utility>

namespace {

constexpr int32_t kEditGroupTab = 1;

// The local static is built on first use, so setting a source never depends on initialisation
// order between files.
std::function<WorkspaceEditMode()>& Source() {
    static std::function<WorkspaceEditMode()> source;
    return source;
}

} // namespace

bool WorkspaceEditMode::PointMode() const {
    return WorkspaceTab == kEditGroupTab && cmbObj == gStr[4] && cmbObjEditGeom == gStr[6];
}

bool WorkspaceEditMode::PolygonMode() const {
    return WorkspaceTab == kEditGroupTab && cmbObj == gStr[4] && cmbObjEditGeom == gStr[10];
}

bool WorkspaceEditMode::PolygonOrTextureMode() const {
    return PolygonMode() || (WorkspaceTab == kEditGroupTab && cmbObj == gStr[5]);
}

WorkspaceEditMode GetWorkspaceEditMode() {
    return Source() ? Source()() : WorkspaceEditMode{};
}

void SetWorkspaceEditModeSource(std::function<WorkspaceEditMode()> source) {
    Source() = std::move(source);
}
