/*
 * Hands one scaling step to the routine that fits the edit mode and the selection. Point or
 * polygon editing is tried first and wins over the kind of the selected entity, which decides when
 * neither applies. A selection of a kind not tested for is left as it is.
 */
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
// Indices into gStr: the mode is recognised by comparing a combo box's text with the localised
// string, so the box must show that very string.
constexpr int kStrEditGeometry = 4;
constexpr int kStrPoint = 6;
constexpr int kStrPolygon = 10;

// Works on whole welded entries, so points that share a position stay together. The array counts
// from slot 1, and at() throws if it is shorter than the count.
void ScaleSelectedPolygons(const Vector3D& factors) {
    const int32_t count = Sel().NumOfSelPolsRelatedPts();
    for (int32_t i = 1; i <= count; ++i)
        ReshapeWeldedSet(WeldedPts(Sel().SelPolsRelatedPtsArray().at(static_cast<std::size_t>(i))),
                         [&](Vector3D& p) { p = ScaledAbout(p, Sel().SelPolsAvgCenter(), factors); });
}

} // namespace

void ScaleSelected(const Vector3D& factors) {
    ScaleSelected(factors, GetWorkspaceEditMode());
}

void ScaleSelected(const Vector3D& factors, const WorkspaceEditMode& mode) {
    const bool editGeometry = mode.WorkspaceTab == kTabEditGroup && mode.cmbObj == gStr[kStrEditGeometry];
    if (editGeometry && mode.cmbObjEditGeom == gStr[kStrPoint]) {
        ScalePoints(Sel().SelPtsArray(), Sel().NumOfSelPts(), Sel().SelPtsAvgCenter(), factors);
    } else if (editGeometry && mode.cmbObjEditGeom == gStr[kStrPolygon]) {
        ScaleSelectedPolygons(factors);
    } else if (Sel().SelectedEntityType() == EntityGroup) {
        QOR_group_scale(Sel().SelectedEntity(), 0, factors[0], factors[1], factors[2]);
    } else if (Sel().SelectedEntityType() == EntityMultiple) {
        ScaleMembers(Sel().SelObjects(), Sel().SelObjsAvgCenter(), factors);
    } else if (Sel().SelectedEntityType() == EntityTrack) {
        if (mode.WorkspaceTab == kTabCamTrackBkg && mode.cmbTrackPoint == gStr[kStrPoint])
            ScaleTrackPoints(Sel().SelectedEntity(), factors,
                             std::span<const int32_t>(Sel().SelTrackPtsArray()), Sel().NumOfSelTrackPts(),
                             Sel().SelTrackPtsAvgCenter());
        else
            ScaleTrack(Sel().SelectedEntity(), factors);
    }
}
