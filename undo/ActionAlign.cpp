/*
 * Moves an aligned selection between two stored sets of locations. SetAlignedEntity copies the
 * locations before from its arguments and reads those after from the world, so it has to run once
 * the alignment is done. Undo and Redo both go through PlaceAt and differ only in the lists they
 * pass. Those lists are matched to members_ by position, so entry i must belong to member i of its
 * kind.
 */
#include "undo/ActionAlign.h"

#include "engine/Qor.h"
#include "math/AppError.h"
#include "scene/CameraGrp.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/LightGrp.h"
#include "scene/SceneHub.h"
#include "scene/SelectionState.h"
#include "scene/SelectionTransforms.h"
#include "undo/TransformReplay.h"

namespace {

// Member i of a list of locations; error 9 past its end.
const Vector3D& At(const std::vector<Vector3D>& list, int32_t i) {
    // Members count from 1, the vector from 0: i = 1 gives list[0], and i = 4 on three entries
    // raises the error. An i of 0 would pass the size test, hence the separate lower bound.
    if (i < 1 || static_cast<std::size_t>(i) > list.size())
        RaiseRunTimeError(errSubscriptOutOfRange);
    return list[static_cast<std::size_t>(i - 1)];
}

} // namespace

void ActionAlign::SetAlignedEntity(int32_t kind, int32_t handle, const Vector3D& locationBefore,
                                   const MultipleSelection* set, const std::vector<Vector3D>& grpLocs,
                                   const std::vector<Vector3D>& camLocs,
                                   const std::vector<Vector3D>& lightLocs) {
    kind_ = kind;
    handle_ = handle;
    before_ = locationBefore;
    // For a multiple selection after_ is left as it was, since PlaceAt then reads the lists and
    // not the single location.
    if (kind == EntityGroup || kind == EntityCamera || kind == EntityLight)
        GetEntityLocation(handle, kind, after_);
    if (kind != EntityMultiple || !set)
        return;
    CopyMultipleSelection(members_, *set);
    grpsBefore_.clear();
    camsBefore_.clear();
    lightsBefore_.clear();
    for (int32_t i = 1; i <= members_.NumOfGrps(); ++i) {
        // A list of locations shorter than the set raises error 9 here, while recording, rather
        // than later in an Undo.
        grpsBefore_.push_back(At(grpLocs, i));
        grpsAfter_.push_back(GroupLocation(members_.GetGrp(i)));
    }
    for (int32_t i = 1; i <= members_.NumOfCams(); ++i) {
        camsBefore_.push_back(At(camLocs, i));
        Vector3D p{};
        QOR_camera_get_location1(members_.GetCam(i), p.data());
        camsAfter_.push_back(p);
    }
    for (int32_t i = 1; i <= members_.NumOfLights(); ++i) {
        lightsBefore_.push_back(At(lightLocs, i));
        Vector3D p{};
        QOR_light_get_location(members_.GetLight(i), p.data());
        lightsAfter_.push_back(p);
    }
}

void ActionAlign::PlaceAt(const Vector3D& location, const std::vector<Vector3D>& grps,
                          const std::vector<Vector3D>& cams, const std::vector<Vector3D>& lights) {
    switch (kind_) {
    case EntityGroup:
        QOR_group_set_location(handle_, location.data());
        InitializeSelGroupBox(handle_);
        // The selected polygons and points moved with their group.
        Sel().WorldMoved(Selection::Moved::GroupParts);
        break;
    case EntityCamera:
        if (Doc().CameraMarkers)
            Doc().CameraMarkers->SetLocation(handle_, location);
        // The camera panel and the views through the camera follow it.
        GetSceneHub().CameraChanged.Emit(handle_);
        break;
    case EntityLight:
        if (Doc().LightMarkers)
            Doc().LightMarkers->SetLocation(handle_, location);
        GetSceneHub().LightChanged.Emit(handle_);
        break;
    case EntityMultiple:
        for (int32_t i = 1; i <= members_.NumOfGrps(); ++i)
            QOR_group_set_location(members_.GetGrp(i), At(grps, i).data());
        // Comes after the loop that moves the groups, since boxes measured earlier would describe
        // the places they left.
        members_.InitializeBndBoxes();
        for (int32_t i = 1; i <= members_.NumOfCams(); ++i)
            if (Doc().CameraMarkers)
                Doc().CameraMarkers->SetLocation(members_.GetCam(i), At(cams, i));
        for (int32_t i = 1; i <= members_.NumOfLights(); ++i)
            if (Doc().LightMarkers)
                Doc().LightMarkers->SetLocation(members_.GetLight(i), At(lights, i));
        // The record's own set becomes the selection, whatever is selected by now, before
        // WorldMoved tells that the members moved.
        Sel().SetMembersQuietly(members_);
        Sel().WorldMoved(Selection::Moved::MembersAndCentre);
        break;
    // Any other kind, including the 0 of a record never filled, moves nothing.
    default:
        break;
    }
}
