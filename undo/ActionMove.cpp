/*
 * Puts a moved entity at one of its two recorded locations, by a route chosen from the recorded
 * kind. A single entity is given the location outright, while a multiple selection is shifted by
 * an offset. A kind outside the switch is left alone.
 */
#include "undo/ActionMove.h"

#include "engine/Qor.h"
#include "scene/CameraGrp.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/LightGrp.h"
#include "scene/SceneHub.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "scene/SelectionTransforms.h"
#include "scene/TrackHelpers.h"
#include "undo/TransformReplay.h"

void ActionMove::MoveTo(const Vector3D& loc, const Vector3D& other) {
    switch (kind_) {
    case EntityGroup:
        QOR_group_set_location(entity_, loc.data());
        InitializeSelGroupBox(entity_);
        break;
    case EntityCamera: {
        if (Doc().CameraMarkers)
            Doc().CameraMarkers->SetLocation(entity_, loc);
        GetSceneHub().CameraChanged.Emit(entity_);
        break;
    }
    case EntityTrack:
        MoveTrackTo(entity_, loc);
        Sel().WorldMoved(Selection::Moved::Track);
        break;
    case EntityLight:
        if (Doc().LightMarkers)
            Doc().LightMarkers->SetLocation(entity_, loc);
        GetSceneHub().LightChanged.Emit(entity_);
        break;
    case EntityMultiple: {
        Vector3D offset{};
        // The offset runs from other to loc: from x 1 to x 4 it is 3, and with the arguments
        // swapped -3.
        VectorFromTo(other, loc, offset);
        MoveMembers(members_, offset);
        Sel().WorldMoved(Selection::Moved::Members);
        Sel().PlaceSelObjsAvgCenter(loc);
        break;
    }
    default:
        break;
    }
}
