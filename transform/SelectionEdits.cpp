#include "transform/SelectionEdits.h"

#include "engine/Qor.h"
#include "scene/CameraGrp.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/LightGrp.h"
#include "scene/MultipleSelection.h"
#include "scene/SceneHub.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionCentres.h"
#include "scene/SelectionState.h"
#include "scene/SelectionTransforms.h"
#include "scene/TrackHelpers.h"
#include "scene/WeldedPoints.h"
#include "scene/WorkspaceEditMode.h"
#include "transform/EditTarget.h"

#include <vector>

void MoveSelectionBy(const Vector3D& offset, const WorkspaceEditMode& mode) {
    switch (EditTargetOf(mode, Doc().SelectedEntityType())) {
    case EditTarget::Points:
        MovePoints(Doc().SelPtsArray(), Doc().NumOfSelPts(), offset);
        ComputeSelPtsAvgCenter();
        break;
    case EditTarget::Polygons:
        for (int32_t k = 1; k <= Doc().NumOfSelPolsRelatedPts(); ++k)
            ReshapeWeldedSet(SelPolsWeldedSet(k), [&](Vector3D& p) { AddToVector(p, offset); });
        ComputeSelPolsAvgCenter();
        break;
    case EditTarget::TrackPoints:
        for (int32_t i = 1; i <= Doc().NumOfSelTrackPts(); ++i) {
            const int32_t index = Doc().SelTrackPtsArray().at(static_cast<std::size_t>(i));
            Vector3D p{};
            QOR_track_get_point(Doc().SelectedEntity(), index, p.data());
            AddToVector(p, offset);
            QOR_track_set_point(Doc().SelectedEntity(), index, p.data());
        }
        ComputeSelTrackPtsAvgCenter();
        break;
    default:
        switch (Doc().SelectedEntityType()) {
        case EntityGroup:
            QOR_group_move(Doc().SelectedEntity(), offset.data(), 0);
            break;
        case EntityMultiple:
            // Tracks of the set stay where they are.
            MoveMembers(Doc().SelObjects(), offset);
            break;
        case EntityCamera:
            if (Doc().CameraMarkers)
                Doc().CameraMarkers->Move(Doc().SelectedEntity(), offset);
            GetSceneHub().CameraChanged.Emit(Doc().SelectedEntity());
            break;
        case EntityLight:
            if (Doc().LightMarkers)
                Doc().LightMarkers->Move(Doc().SelectedEntity(), offset);
            GetSceneHub().LightChanged.Emit(Doc().SelectedEntity());
            break;
        case EntityTrack:
            MoveTrack(Doc().SelectedEntity(), offset);
            UpdateTrackCenter();
            break;
        default:
            break;
        }
        break;
    }
}

void TurnSelection(int32_t axis, double angle, const WorkspaceEditMode& mode) {
    switch (EditTargetOf(mode, Doc().SelectedEntityType())) {
    case EditTarget::Points:
        if (axis >= 0 && axis <= 2)
            TurnPoints(Doc().SelPtsArray(), Doc().NumOfSelPts(), Doc().SelPtsAvgCenter(), axis, angle);
        break;
    case EditTarget::Polygons:
        if (axis >= 0 && axis <= 2)
            for (int32_t k = 1; k <= Doc().NumOfSelPolsRelatedPts(); ++k)
                ReshapeWeldedSet(SelPolsWeldedSet(k), [&](Vector3D& p) {
                    TurnAboutAxis(p, Doc().SelPolsAvgCenter(), axis, angle);
                });
        break;
    case EditTarget::TrackPoints:
        RotateTrackPoints(Doc().SelectedEntity(), axis, angle);
        break;
    default:
        switch (Doc().SelectedEntityType()) {
        case EntityGroup:
            // About the group's own rotate reference point, where the gizmo is drawn.
            QOR_group_rotate(Doc().SelectedEntity(), angle, 0, axis);
            break;
        case EntityMultiple:
            TurnMembers(Doc().SelObjects(), Doc().SelObjsAvgCenter(), angle, axis);
            break;
        case EntityCamera:
            if (Doc().CameraMarkers)
                Doc().CameraMarkers->Rotate(Doc().SelectedEntity(), angle, axis, false, 0, 0, 0);
            GetSceneHub().CameraChanged.Emit(Doc().SelectedEntity());
            break;
        case EntityLight:
            if (Doc().LightMarkers)
                Doc().LightMarkers->Rotate(Doc().SelectedEntity(), angle, axis, false, 0, 0, 0);
            GetSceneHub().LightChanged.Emit(Doc().SelectedEntity());
            break;
        case EntityTrack:
            RotateTrack(Doc().SelectedEntity(), angle, axis);
            break;
        default:
            break;
        }
        break;
    }
}

Vector3D ScaledObjectSize() {
    Vector3D size{};
    switch (Doc().SelectedEntityType()) {
    case EntityGroup:
        GetGroupBBoxSize(Doc().SelectedEntity(), size);
        break;
    case EntityTrack:
        GetTrackSize(Doc().SelectedEntity(), size);
        break;
    case EntityMultiple:
        if (Doc().SelObjects().NumOfGrps() > 0)
            QOR_group_get_dimensions(Doc().SelObjects().GetGrp(1), size.data());
        break;
    default:
        break;
    }
    return size;
}

void MultiplyInto(Vector3D& total, const Vector3D& factors) {
    for (int k = 0; k < 3; ++k)
        total[k] = CheckedValue(total[k] * factors[k]);
}

const WeldedPoints& SelPolsWeldedSet(int32_t k) {
    return WeldedPts(Doc().SelPolsRelatedPtsArray()[static_cast<std::size_t>(k)]);
}

ExactPositions PositionsOfSelection(const WorkspaceEditMode& mode) {
    const Document& doc = Doc();
    const int32_t entity = doc.SelectedEntity();
    std::vector<int32_t> points;
    std::vector<int32_t> tracks;
    const auto addGroup = [&](int32_t group) {
        const std::vector<int32_t> more = PointsOfGroup(group);
        points.insert(points.end(), more.begin(), more.end());
    };
    // A camera's or light's marker model moves and turns with it.
    const auto addCamera = [&](int32_t camera) {
        if (doc.CameraMarkers)
            addGroup(doc.CameraMarkers->GetCamGrp(camera));
    };
    const auto addLight = [&](int32_t light) {
        if (doc.LightMarkers)
            addGroup(doc.LightMarkers->GetLightGrp(light));
    };
    switch (EditTargetOf(mode, doc.SelectedEntityType())) {
    case EditTarget::Points:
    case EditTarget::Polygons:
        addGroup(entity);
        break;
    case EditTarget::TrackPoints:
        tracks.push_back(entity);
        break;
    case EditTarget::Texture:
        break;
    case EditTarget::Entity:
        switch (doc.SelectedEntityType()) {
        case EntityGroup:
            addGroup(entity);
            break;
        case EntityMultiple:
            for (int32_t i = 1; i <= doc.SelObjects().NumOfGrps(); ++i)
                addGroup(doc.SelObjects().GetGrp(i));
            for (int32_t i = 1; i <= doc.SelObjects().NumOfCams(); ++i)
                addCamera(doc.SelObjects().GetCam(i));
            for (int32_t i = 1; i <= doc.SelObjects().NumOfLights(); ++i)
                addLight(doc.SelObjects().GetLight(i));
            break;
        case EntityCamera:
            addCamera(entity);
            break;
        case EntityLight:
            addLight(entity);
            break;
        case EntityTrack:
            tracks.push_back(entity);
            break;
        default:
            break;
        }
        break;
    }
    return ExactPositions(points, tracks);
}
