#include "scene/ScaleSelected.h"

#include "app/LocaleResources.h"
#include "engine/Qor.h"
#include "scene/CameraGrp.h"
#include "scene/EntityType.h"
#include "scene/LightGrp.h"
#include "scene/MultipleSelection.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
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

// C + F × (P − C) per axis: a position on the pivot stays there, and no distance is divided by.
Vector3D ScaledAbout(const Vector3D& p, const Vector3D& pivot, const Vector3D& factors) {
    Vector3D result{};
    for (int k = 0; k < 3; ++k)
        result[k] = CheckedValue(pivot[k] + factors[k] * (p[k] - pivot[k]));
    return result;
}

Vector3D PointXyz(int32_t point) {
    Vector3D p{};
    QOR_point_get_xyz(point, p.data());
    return p;
}

void ScaleSelectedPoints(const Vector3D& factors) {
    const int32_t count = NumOfSelPts;
    for (int32_t i = 1; i <= count; ++i) {
        const int32_t point = SelPtsArray.at(static_cast<std::size_t>(i));
        const Vector3D p = ScaledAbout(PointXyz(point), SelPtsAvgCenter, factors);
        QOR_point_set_xyz(point, p.data());
    }
}

void ScaleSelectedPolygons(const Vector3D& factors) {
    const int32_t count = NumOfSelPolsRelatedPts;
    for (int32_t i = 1; i <= count; ++i) {
        const WeldedPoints& entry = WeldedPts(SelPolsRelatedPtsArray.at(static_cast<std::size_t>(i)));
        // Every point of the position takes the first point's new place, so they stay welded.
        const Vector3D p = ScaledAbout(PointXyz(entry.Point(1)), SelPolsAvgCenter, factors);
        for (int32_t j = 1; j <= entry.NumOfPts(); ++j)
            QOR_point_set_xyz(entry.Point(j), p.data());
    }
}

void ScaleMultipleSelection(const Vector3D& factors) {
    if (!SelObjects)
        return;
    const MultipleSelection& set = *SelObjects;
    const Vector3D& centre = SelObjsAvgCenter;
    for (int32_t i = 1; i <= set.NumOfGrps(); ++i) {
        const int32_t group = set.GetGrp(i);
        Vector3D location{};
        QOR_group_get_location(group, &location[0], &location[1], &location[2]);
        const Vector3D moved = ScaledAbout(location, centre, factors);
        QOR_group_set_location(group, moved.data());
        QOR_group_scale(group, 0, factors[0], factors[1], factors[2]);
    }
    for (int32_t i = 1; i <= set.NumOfCams(); ++i) {
        const int32_t camera = set.GetCam(i);
        Vector3D location{};
        QOR_camera_get_location1(camera, location.data());
        // Through the marker table, so the camera's marker follows it.
        if (CameraMarkers)
            CameraMarkers->SetLocation(camera, ScaledAbout(location, centre, factors));
    }
    for (int32_t i = 1; i <= set.NumOfLights(); ++i) {
        const int32_t light = set.GetLight(i);
        Vector3D location{};
        QOR_light_get_location(light, location.data());
        if (LightMarkers)
            LightMarkers->SetLocation(light, ScaledAbout(location, centre, factors));
    }
}

} // namespace

void ScaleSelected(const Vector3D& factors) {
    ScaleSelected(factors, GetWorkspaceEditMode());
}

void ScaleSelected(const Vector3D& factors, const WorkspaceEditMode& mode) {
    const bool editGeometry = mode.WorkspaceTab == kTabEditGroup && mode.cmbObj == gStr[kStrEditGeometry];
    if (editGeometry && mode.cmbObjEditGeom == gStr[kStrPoint]) {
        ScaleSelectedPoints(factors);
    } else if (editGeometry && mode.cmbObjEditGeom == gStr[kStrPolygon]) {
        ScaleSelectedPolygons(factors);
    } else if (SelectedEntityType == EntityGroup) {
        QOR_group_scale(SelectedEntity, 0, factors[0], factors[1], factors[2]);
    } else if (SelectedEntityType == EntityMultiple) {
        ScaleMultipleSelection(factors);
    } else if (SelectedEntityType == EntityTrack) {
        if (mode.WorkspaceTab == kTabCamTrackBkg && mode.cmbTrackPoint == gStr[kStrPoint])
            ScaleTrackPoints(SelectedEntity, factors, std::span<const int32_t>(SelTrackPtsArray),
                             NumOfSelTrackPts, SelTrackPtsAvgCenter);
        else
            ScaleTrack(SelectedEntity, factors);
    }
}
