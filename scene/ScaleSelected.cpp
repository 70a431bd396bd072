#include "scene/ScaleSelected.h"

#include "app/LocaleResources.h"
#include "engine/Qor.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/MultipleSelection.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "scene/SelectionTransforms.h"
#include "scene/TrackHelpers.h"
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
    const int32_t count = Doc().NumOfSelPolsRelatedPts();
    for (int32_t i = 1; i <= count; ++i)
        ReshapeWeldedSet(WeldedPts(Doc().SelPolsRelatedPtsArray().at(static_cast<std::size_t>(i))),
                         [&](Vector3D& p) { p = ScaledAbout(p, Doc().SelPolsAvgCenter(), factors); });
}

} // namespace

void ScaleSelected(const Vector3D& factors) {
    ScaleSelected(factors, GetWorkspaceEditMode());
}

void ScaleSelected(const Vector3D& factors, const WorkspaceEditMode& mode) {
    const bool editGeometry = mode.WorkspaceTab == kTabEditGroup && mode.cmbObj == gStr[kStrEditGeometry];
    if (editGeometry && mode.cmbObjEditGeom == gStr[kStrPoint]) {
        ScalePoints(Doc().SelPtsArray(), Doc().NumOfSelPts(), Doc().SelPtsAvgCenter(), factors);
    } else if (editGeometry && mode.cmbObjEditGeom == gStr[kStrPolygon]) {
        ScaleSelectedPolygons(factors);
    } else if (Doc().SelectedEntityType() == EntityGroup) {
        QOR_group_scale(Doc().SelectedEntity(), 0, factors[0], factors[1], factors[2]);
    } else if (Doc().SelectedEntityType() == EntityMultiple) {
        ScaleMembers(Doc().SelObjects(), Doc().SelObjsAvgCenter(), factors);
    } else if (Doc().SelectedEntityType() == EntityTrack) {
        if (mode.WorkspaceTab == kTabCamTrackBkg && mode.cmbTrackPoint == gStr[kStrPoint])
            ScaleTrackPoints(Doc().SelectedEntity(), factors,
                             std::span<const int32_t>(Doc().SelTrackPtsArray()), Doc().NumOfSelTrackPts(),
                             Doc().SelTrackPtsAvgCenter());
        else
            ScaleTrack(Doc().SelectedEntity(), factors);
    }
}
