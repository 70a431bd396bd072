#include "scene/ScaleSelected.h"

#include "app/LocaleResources.h"
#include "engine/Qor.h"
#include "scene/EntityType.h"
#include "scene/MultipleSelection.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "scene/SelectionTransforms.h"
#include "scene/TrackHelpers.h"
#include "scene/TrackSelection.h"
#include "scene/WeldedPoints.h"
#include "scene/WorkspaceEditMode.h"

#include <span>

namespace {

constexpr int32_t kTabEditGroup = 1;
constexpr int32_t kTabCamTrackBkg = 2;
constexpr int kStrEditGeometry = 4;
constexpr int kStrPoint = 6;
constexpr int kStrPolygon = 10;

void ScaleSelectedPolygons(const Vector3D& factors) {
    const int32_t count = NumOfSelPolsRelatedPts;
    for (int32_t i = 1; i <= count; ++i)
        ReshapeWeldedSet(WeldedPts(SelPolsRelatedPtsArray.at(static_cast<std::size_t>(i))),
                         [&](Vector3D& p) { p = ScaledAbout(p, SelPolsAvgCenter, factors); });
}

} // namespace

void ScaleSelected(const Vector3D& factors) {
    ScaleSelected(factors, GetWorkspaceEditMode());
}

void ScaleSelected(const Vector3D& factors, const WorkspaceEditMode& mode) {
    const bool editGeometry = mode.WorkspaceTab == kTabEditGroup && mode.cmbObj == gStr[kStrEditGeometry];
    if (editGeometry && mode.cmbObjEditGeom == gStr[kStrPoint]) {
        ScalePoints(SelPtsArray, NumOfSelPts, SelPtsAvgCenter, factors);
    } else if (editGeometry && mode.cmbObjEditGeom == gStr[kStrPolygon]) {
        ScaleSelectedPolygons(factors);
    } else if (SelectedEntityType == EntityGroup) {
        QOR_group_scale(SelectedEntity, 0, factors[0], factors[1], factors[2]);
    } else if (SelectedEntityType == EntityMultiple) {
        if (SelObjects)
            ScaleMembers(*SelObjects, SelObjsAvgCenter, factors);
    } else if (SelectedEntityType == EntityTrack) {
        if (mode.WorkspaceTab == kTabCamTrackBkg && mode.cmbTrackPoint == gStr[kStrPoint])
            ScaleTrackPoints(SelectedEntity, factors, std::span<const int32_t>(SelTrackPtsArray),
                             NumOfSelTrackPts, SelTrackPtsAvgCenter);
        else
            ScaleTrack(SelectedEntity, factors);
    }
}
