/*
 * Decides what the transform tools edit by comparing the workspace panel's texts with the message
 * table, then checking the selected entity's type.
 */
#include "transform/EditTarget.h"

#include "app/LocaleResources.h"
#include "scene/EntityType.h"
#include "scene/WorkspaceEditMode.h"

namespace {

constexpr int32_t kEditGroupTab = 1;
constexpr int32_t kCamTrackBkgTab = 2;
constexpr int kEditGeometry = 4;
constexpr int kEditTexture = 5;
constexpr int kPoint = 6;
constexpr int kPolygon = 10;
// The track mode's other entry, "Track".
constexpr int32_t kStrTrack = 709;

} // namespace

bool TrackModeShowsPoint(const WorkspaceEditMode& mode) {
    return mode.cmbTrackPoint == gStr[kPoint];
}

bool TrackModeShowsTrack(const WorkspaceEditMode& mode) {
    return mode.cmbTrackPoint == GetLocaleString(kStrTrack);
}

// A combination that matches no case falls through to Entity: Edit Geometry with a sub-mode other
// than Point or Polygon, for example, yields the whole entity.
EditTarget EditTargetOf(const WorkspaceEditMode& mode, int32_t selectedEntityType) {
    if (mode.WorkspaceTab == kEditGroupTab) {
        if (mode.cmbObj == gStr[kEditGeometry]) {
            if (mode.cmbObjEditGeom == gStr[kPoint])
                return EditTarget::Points;
            if (mode.cmbObjEditGeom == gStr[kPolygon])
                return EditTarget::Polygons;
        } else if (mode.cmbObj == gStr[kEditTexture]) {
            return EditTarget::Texture;
        }
    }
    // Point mode alone is not enough: with a camera selected on this tab, the camera is edited as
    // an entity.
    if (mode.WorkspaceTab == kCamTrackBkgTab && TrackModeShowsPoint(mode) &&
        selectedEntityType == EntityTrack)
        return EditTarget::TrackPoints;
    return EditTarget::Entity;
}
