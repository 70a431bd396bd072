/*
 * Applies moves and turns to the edited selection, and collects the positions an undo entry needs
 * to restore them. Each operation first asks EditTargetOf which parts are being edited, then
 * branches on the selected entity's type where whole entities are concerned. PositionsOfSelection
 * reads the present state, so it has to run before the move, turn or scaling it is meant to undo.
 * The selection's lists are counted from 1, and the loops here follow that.
 */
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
#include "scene/SelectionState.h"
#include "scene/SelectionTransforms.h"
#include "scene/TrackHelpers.h"
#include "scene/WeldedPoints.h"
#include "scene/WorkspaceEditMode.h"
#include "transform/EditTarget.h"

#include <vector>

void MoveSelectionBy(const Vector3D& offset, const WorkspaceEditMode& mode) {
    switch (EditTargetOf(mode, Sel().SelectedEntityType())) {
    case EditTarget::Points:
        MovePoints(Sel().SelPtsArray(), Sel().NumOfSelPts(), offset);
        // Sent once after the whole batch has moved, not once per point.
        Sel().WorldMoved(Selection::Moved::Points);
        break;
    case EditTarget::Polygons:
        // Works through welded positions, not polygon corners, so a position shared by two
        // selected polygons is meant to be shifted once, along with the other points welded there.
        for (int32_t k = 1; k <= Sel().NumOfSelPolsRelatedPts(); ++k)
            ReshapeWeldedSet(SelPolsWeldedSet(k), [&](Vector3D& p) { AddToVector(p, offset); });
        Sel().WorldMoved(Selection::Moved::Polygons);
        break;
    case EditTarget::TrackPoints:
        for (int32_t i = 1; i <= Sel().NumOfSelTrackPts(); ++i) {
            // Two numberings meet here: the list of selected track points is read from entry 1,
            // while the value found there is the track's own point index.
            const int32_t index = Sel().SelTrackPtsArray().at(static_cast<std::size_t>(i));
            Vector3D p{};
            QOR_track_get_point(Sel().SelectedEntity(), index, p.data());
            AddToVector(p, offset);
            // The engine is given an absolute position, so the offset is added to the point just
            // read: a point at (1, 2, 3) moved by (0, 5, 0) is written back as (1, 7, 3).
            QOR_track_set_point(Sel().SelectedEntity(), index, p.data());
        }
        Sel().WorldMoved(Selection::Moved::TrackPoints);
        break;
    default:
        switch (Sel().SelectedEntityType()) {
        case EntityGroup:
            QOR_group_move(Sel().SelectedEntity(), offset.data(), 0);
            break;
        case EntityMultiple:
            // Tracks of the set stay where they are.
            MoveMembers(Sel().SelObjects(), offset);
            break;
        case EntityCamera:
            // The marker table may be absent, in which case nothing is moved here; the change is
            // announced either way.
            if (Doc().CameraMarkers)
                Doc().CameraMarkers->Move(Sel().SelectedEntity(), offset);
            GetSceneHub().CameraChanged.Emit(Sel().SelectedEntity());
            break;
        case EntityLight:
            if (Doc().LightMarkers)
                Doc().LightMarkers->Move(Sel().SelectedEntity(), offset);
            GetSceneHub().LightChanged.Emit(Sel().SelectedEntity());
            break;
        case EntityTrack:
            MoveTrack(Sel().SelectedEntity(), offset);
            Sel().WorldMoved(Selection::Moved::Track);
            break;
        default:
            break;
        }
        break;
    }
}

void TurnSelection(int32_t axis, double angle, const WorkspaceEditMode& mode) {
    switch (EditTargetOf(mode, Sel().SelectedEntityType())) {
    case EditTarget::Points:
        // The axis is checked before any point is touched, so a number outside 0 to 2 leaves the
        // points as they are.
        if (axis >= 0 && axis <= 2)
            TurnPoints(Sel().SelPtsArray(), Sel().NumOfSelPts(), Sel().SelPtsAvgCenter(), axis, angle);
        break;
    case EditTarget::Polygons:
        if (axis >= 0 && axis <= 2)
            for (int32_t k = 1; k <= Sel().NumOfSelPolsRelatedPts(); ++k)
                ReshapeWeldedSet(SelPolsWeldedSet(k), [&](Vector3D& p) {
                    // The centre is read again for every welded set, so it must stay fixed until
                    // the loop ends; recomputing it between sets would turn later ones about a
                    // different pivot.
                    TurnAboutAxis(p, Sel().SelPolsAvgCenter(), axis, angle);
                });
        break;
    case EditTarget::TrackPoints:
        RotateTrackPoints(Sel().SelectedEntity(), axis, angle);
        break;
    default:
        switch (Sel().SelectedEntityType()) {
        case EntityGroup:
            // About the group's own rotate reference point, where the gizmo is drawn.
            QOR_group_rotate(Sel().SelectedEntity(), angle, 0, axis);
            break;
        case EntityMultiple:
            TurnMembers(Sel().SelObjects(), Sel().SelObjsAvgCenter(), angle, axis);
            break;
        case EntityCamera:
            if (Doc().CameraMarkers)
                Doc().CameraMarkers->Rotate(Sel().SelectedEntity(), angle, axis, false, 0, 0, 0);
            // Listeners are told after the marker has turned, so they read the new orientation.
            GetSceneHub().CameraChanged.Emit(Sel().SelectedEntity());
            break;
        case EntityLight:
            if (Doc().LightMarkers)
                Doc().LightMarkers->Rotate(Sel().SelectedEntity(), angle, axis, false, 0, 0, 0);
            GetSceneHub().LightChanged.Emit(Sel().SelectedEntity());
            break;
        case EntityTrack:
            RotateTrack(Sel().SelectedEntity(), angle, axis);
            break;
        default:
            break;
        }
        break;
    }
}

// Starts from zeros, which is also the answer for a camera, a light or an empty selection.
Vector3D ScaledObjectSize() {
    Vector3D size{};
    switch (Sel().SelectedEntityType()) {
    case EntityGroup:
        GetGroupBBoxSize(Sel().SelectedEntity(), size);
        break;
    case EntityTrack:
        GetTrackSize(Sel().SelectedEntity(), size);
        break;
    case EntityMultiple:
        // Members are numbered from 1, and the count is checked so that a set of cameras, lights
        // or tracks alone asks for no first group.
        if (Sel().SelObjects().NumOfGrps() > 0)
            QOR_group_get_dimensions(Sel().SelObjects().GetGrp(1), size.data());
        break;
    default:
        break;
    }
    return size;
}

// Accumulates scale factors in place: a total of (2, 1, 1) with factors (3, 1, 0.5) becomes (6, 1,
// 0.5). Each product goes through CheckedValue before it is stored.
void MultiplyInto(Vector3D& total, const Vector3D& factors) {
    for (int k = 0; k < 3; ++k)
        total[k] = CheckedValue(total[k] * factors[k]);
}

// k is used as the index unchanged, so callers must keep it between 1 and NumOfSelPolsRelatedPts.
// The entry found there is the key with which WeldedPts looks up the set.
const WeldedPoints& SelPolsWeldedSet(int32_t k) {
    return WeldedPts(Sel().SelPolsRelatedPtsArray()[static_cast<std::size_t>(k)]);
}

// Fills three lists, points, tracks and groups, and hands them to ExactPositions together. The
// branches must cover whatever the matching transform can change; a target added to the moves and
// turns needs its positions collected here too, or undo would leave it displaced.
ExactPositions PositionsOfSelection(const WorkspaceEditMode& mode) {
    const Document& doc = Doc();
    const int32_t entity = doc.Sel().SelectedEntity();
    std::vector<int32_t> points;
    std::vector<int32_t> tracks;
    // The groups a transform of whole entities moves, frames and all.
    std::vector<int32_t> groups;
    const auto addPoints = [&](int32_t group) {
        const std::vector<int32_t> more = PointsOfGroup(group);
        points.insert(points.end(), more.begin(), more.end());
    };
    // Moving a whole group changes its frame as well as its points, so both are recorded; point
    // and polygon edits use addPoints alone.
    const auto addGroup = [&](int32_t group) {
        addPoints(group);
        groups.push_back(group);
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
    switch (EditTargetOf(mode, doc.Sel().SelectedEntityType())) {
    case EditTarget::Points:
    case EditTarget::Polygons:
        // Takes every point of the group rather than the selected ones, which also covers the
        // welded neighbours that a polygon edit drags along.
        addPoints(entity);
        break;
    case EditTarget::TrackPoints:
        tracks.push_back(entity);
        break;
    case EditTarget::Texture:
        break;
    case EditTarget::Entity:
        switch (doc.Sel().SelectedEntityType()) {
        case EntityGroup:
            addGroup(entity);
            break;
        case EntityMultiple:
            // Groups, cameras and lights each have their own list and count. Tracks are not
            // collected, matching the move, which leaves them in place.
            for (int32_t i = 1; i <= doc.Sel().SelObjects().NumOfGrps(); ++i)
                addGroup(doc.Sel().SelObjects().GetGrp(i));
            for (int32_t i = 1; i <= doc.Sel().SelObjects().NumOfCams(); ++i)
                addCamera(doc.Sel().SelObjects().GetCam(i));
            for (int32_t i = 1; i <= doc.Sel().SelObjects().NumOfLights(); ++i)
                addLight(doc.Sel().SelObjects().GetLight(i));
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
    return ExactPositions(points, tracks, groups);
}
