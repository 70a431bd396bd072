#include "transform/SelectionEdits.h"

#include "engine/Qor.h"
#include "scene/CameraGrp.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/LightGrp.h"
#include "scene/MultipleSelection.h"
#include "scene/SceneHub.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "scene/SelectionTransforms.h"
#include "scene/TrackHelpers.h"
#include "scene/TrackSelection.h"
#include "scene/WeldedPoints.h"
#include "scene/WorkspaceEditMode.h"
#include "transform/EditTarget.h"
#include "undo/UndoHost.h"

void MoveSelectionBy(const Vector3D& offset, const WorkspaceEditMode& mode) {
    UndoHost& undo = RequireUndoHost();
    switch (EditTargetOf(mode, SelectedEntityType)) {
    case EditTarget::Points:
        MovePoints(SelPtsArray, NumOfSelPts, offset);
        undo.ComputeSelPtsAvgCenter();
        break;
    case EditTarget::Polygons:
        for (int32_t k = 1; k <= NumOfSelPolsRelatedPts; ++k)
            ReshapeWeldedSet(SelPolsWeldedSet(k), [&](Vector3D& p) { AddToVector(p, offset); });
        undo.ComputeSelPolsAvgCenter();
        break;
    case EditTarget::TrackPoints:
        for (int32_t i = 1; i <= NumOfSelTrackPts; ++i) {
            const int32_t index = SelTrackPtsArray.at(static_cast<std::size_t>(i));
            Vector3D p{};
            QOR_track_get_point(SelectedEntity, index, p.data());
            AddToVector(p, offset);
            QOR_track_set_point(SelectedEntity, index, p.data());
        }
        undo.ComputeSelTrackPtsAvgCenter();
        break;
    default:
        switch (SelectedEntityType) {
        case EntityGroup:
            QOR_group_move(SelectedEntity, offset.data(), 0);
            break;
        case EntityMultiple:
            // Tracks of the set stay where they are.
            if (SelObjects)
                MoveMembers(*SelObjects, offset);
            break;
        case EntityCamera:
            if (CameraMarkers)
                CameraMarkers->Move(SelectedEntity, offset);
            GetSceneHub().CameraChanged.Emit(SelectedEntity);
            break;
        case EntityLight:
            if (LightMarkers)
                LightMarkers->Move(SelectedEntity, offset);
            break;
        case EntityTrack:
            MoveTrack(SelectedEntity, offset);
            undo.UpdateTrackCenter();
            break;
        default:
            break;
        }
        break;
    }
}

void TurnSelection(int32_t axis, double angle, const WorkspaceEditMode& mode) {
    UndoHost& undo = RequireUndoHost();
    switch (EditTargetOf(mode, SelectedEntityType)) {
    case EditTarget::Points:
        if (axis >= 0 && axis <= 2)
            TurnPoints(SelPtsArray, NumOfSelPts, SelPtsAvgCenter, axis, angle);
        break;
    case EditTarget::Polygons:
        if (axis >= 0 && axis <= 2)
            for (int32_t k = 1; k <= NumOfSelPolsRelatedPts; ++k)
                ReshapeWeldedSet(SelPolsWeldedSet(k),
                                 [&](Vector3D& p) { TurnAboutAxis(p, SelPolsAvgCenter, axis, angle); });
        break;
    case EditTarget::TrackPoints:
        RotateTrackPoints(SelectedEntity, axis, angle);
        break;
    default:
        switch (SelectedEntityType) {
        case EntityGroup:
            // About the group's own rotate reference point, where the gizmo is drawn.
            QOR_group_rotate(SelectedEntity, angle, 0, axis);
            break;
        case EntityMultiple:
            if (SelObjects)
                TurnMembers(*SelObjects, SelObjsAvgCenter, angle, axis);
            break;
        case EntityCamera:
            if (CameraMarkers)
                CameraMarkers->Rotate(SelectedEntity, angle, axis, false, 0, 0, 0);
            GetSceneHub().CameraChanged.Emit(SelectedEntity);
            break;
        case EntityLight:
            if (LightMarkers)
                LightMarkers->Rotate(SelectedEntity, angle, axis, false, 0, 0, 0);
            GetSceneHub().LightChanged.Emit(SelectedEntity);
            break;
        case EntityTrack:
            RotateTrack(SelectedEntity, angle, axis);
            break;
        default:
            break;
        }
        break;
    }
}

Vector3D ScaledObjectSize() {
    Vector3D size{};
    switch (SelectedEntityType) {
    case EntityGroup:
        GetGroupBBoxSize(SelectedEntity, size);
        break;
    case EntityTrack:
        GetTrackSize(SelectedEntity, size);
        break;
    case EntityMultiple:
        if (SelObjects && SelObjects->NumOfGrps() > 0)
            QOR_group_get_dimensions(SelObjects->GetGrp(1), size.data());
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
    return WeldedPts(SelPolsRelatedPtsArray[static_cast<std::size_t>(k)]);
}
