/*
 * Replays logged rotation steps, each passed to one turning method that picks the operation for
 * the recorded kind. The log decides the order and sign of the steps, so the turning method
 * doesn't know whether it is undoing or redoing.
 */
#include "undo/ActionRotate.h"

#include "engine/Qor.h"
#include "scene/CameraGrp.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/LightGrp.h"
#include "scene/MultipleSelection.h"
#include "scene/SceneHub.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "scene/SelectionTransforms.h"
#include "scene/TrackHelpers.h"
#include "undo/TransformReplay.h"
#include "undo/UndoHost.h"

void ActionRotate::SetRotatedEntity(int32_t kind, int32_t handle) {
    RecordEntity(kind, handle);
    // These two kinds need their pivot kept, so it is read from the selection at the time of this
    // call.
    if (kind == EntityMultiple)
        centre_ = Sel().SelObjsAvgCenter();
    else if (kind == EntityTrack)
        centre_ = Sel().TrackCenter();
}

void ActionRotate::Undo() {
    // Turns about different axes don't commute: 30 about one axis then 40 about another is undone
    // as -40 about the second, then -30 about the first.
    log_.ReplayUndo([this](double angle, int32_t axis) { Turn(angle, axis); });
}

void ActionRotate::Redo() {
    log_.ReplayRedo([this](double angle, int32_t axis) { Turn(angle, axis); });
}

void ActionRotate::Turn(double angle, int32_t axis) {
    switch (kind_) {
    case EntityGroup:
        QOR_group_rotate(entity_, angle, 0, axis);
        InitializeSelGroupBox(Sel().SelectedEntity());
        break;
    case EntityCamera:
        if (Doc().CameraMarkers)
            Doc().CameraMarkers->Rotate(entity_, angle, axis, false, 0, 0, 0);
        GetSceneHub().CameraChanged.Emit(entity_);
        break;
    case EntityTrack: {
        // About the centre it turned about: a turn moves the track's box, and with it the
        // centre worked out afresh, so the current centre would not bring it back.
        const Vector3D current = Sel().TrackCenter();
        Sel().SetTrackCenter(centre_);
        RotateTrack(entity_, angle, axis);
        // The recorded pivot is lent for this turn only.
        Sel().SetTrackCenter(current);
        break;
    }
    case EntityLight:
        if (Doc().LightMarkers)
            Doc().LightMarkers->Rotate(entity_, angle, axis, false, 0, 0, 0);
        break;
    case EntityMultiple:
        TurnMembers(members_, centre_, angle, axis);
        Sel().WorldMoved(Selection::Moved::Members);
        break;
    default:
        break;
    }
}
