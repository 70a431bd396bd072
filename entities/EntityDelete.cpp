#include "entities/EntityDelete.h"

#include "app/ErrorHandling.h"
#include "engine/Qor.h"
#include "entities/EntityHost.h"
#include "scene/CameraGrp.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/SceneHub.h"
#include "scene/SelectionState.h"
#include "undo/ActionDelete.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"

namespace {

const QString kForm = QStringLiteral("Form1");

void PushDelete(int32_t kind, int32_t handle) {
    auto entry = NewUndoEntry(ActionCode::Delete);
    entry->Record<ActionDelete>()->SetDeletedEntity(kind, handle);
    PushUndoEntry(std::move(entry));
}

// One entity out of the world, or into it, through the document.
void RemoveOne(int32_t kind, int32_t handle) {
    const int32_t handles[] = {handle};
    Doc().RemoveEntities(kind, handles);
}

void AddOne(int32_t kind, int32_t handle) {
    const int32_t handles[] = {handle};
    Doc().AddEntities(kind, handles);
}

// After a track or background left the world: nothing selected and no previous selection, the
// dispatcher run and the viewports repainted. The trees and the camera tab follow the document.
void SelectNothing() {
    Sel().SelectForgettingPrevious(EntityNone, Sel().SelectedEntity());
    GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
}

// After a track or background came back (its node current in the camera tree): the selection
// as it is followed again, the previous one untouched, the entity's frame brought up alone
// whatever is selected, and the viewports repainted.
void FollowSelectionAgain(int32_t kind) {
    Sel().SelectKeepingPrevious(Sel().SelectedEntityType(), Sel().SelectedEntity());
    if (EntityHost* host = GetEntityHost())
        host->SetCamWorkspaceFrame(kind);
    GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
}

} // namespace

void DeleteGroup(int32_t group) {
    TraceFailuresOf(kForm, "DeleteGroup", [&] {
        // The record reads the father, which the fake delete takes away.
        PushDelete(EntityGroup, group);
        const int32_t groups[] = {group};
        Doc().RemoveGroups(groups);
    });
}

void DeleteCamera(int32_t camera) {
    TraceFailuresOf(kForm, "DeleteCamera", [&] {
        FakeDeleteCamera(camera);
        PushDelete(EntityCamera, camera);
    });
}

void DeleteLight(int32_t light) {
    TraceFailuresOf(kForm, "DeleteLight", [&] {
        FakeDeleteLight(light);
        PushDelete(EntityLight, light);
    });
}

void DeleteBkg(int32_t background) {
    TraceFailuresOf(kForm, "DeleteBkg", [&] {
        // The record reads the background in use, which the fake delete takes away.
        PushDelete(EntityBackground, background);
        FakeDeleteBkg(background);
    });
}

void DeleteTrack(int32_t track) {
    TraceFailuresOf(kForm, "DeleteTrack", [&] {
        PushDelete(EntityTrack, track);
        FakeDeleteTrack(track);
    });
}

void DeleteGroupPermanently(int32_t group) {
    TraceFailuresOf(kForm, "DeleteGroupPermanently", [&] { QOR_group_delete_members(group); });
}

void FakeDeleteCamera(int32_t camera) {
    TraceFailuresOf(kForm, "FakeDeleteCamera", [&] { RemoveOne(EntityCamera, camera); });
}

void UnDeleteCamera(int32_t camera) {
    TraceFailuresOf(kForm, "UnDeleteCamera", [&] { AddOne(EntityCamera, camera); });
}

void DeleteCameraPermanently(int32_t camera) {
    TraceFailuresOf(kForm, "DeleteCameraPermanently", [&] {
        if (Doc().CameraMarkers)
            Doc().CameraMarkers->Remove(camera);
        QOR_camera_delete(camera);
    });
}

void FakeDeleteLight(int32_t light) {
    TraceFailuresOf(kForm, "FakeDeleteLight", [&] { RemoveOne(EntityLight, light); });
}

void UnDeleteLight(int32_t light) {
    TraceFailuresOf(kForm, "UnDeleteLight", [&] { AddOne(EntityLight, light); });
}

void FakeDeleteBkg(int32_t background) {
    TraceFailuresOf(kForm, "FakeDeleteBkg", [&] {
        RemoveOne(EntityBackground, background);
        SelectNothing();
    });
}

void UnDeleteBkg(int32_t background) {
    TraceFailuresOf(kForm, "UnDeleteBkg", [&] {
        AddOne(EntityBackground, background);
        FollowSelectionAgain(EntityBackground);
    });
}

void FakeDeleteTrack(int32_t track) {
    TraceFailuresOf(kForm, "FakeDeleteTrack", [&] {
        RemoveOne(EntityTrack, track);
        SelectNothing();
    });
}

void UnDeleteTrack(int32_t track) {
    TraceFailuresOf(kForm, "UnDeleteTrack", [&] {
        AddOne(EntityTrack, track);
        FollowSelectionAgain(EntityTrack);
    });
}

void DeleteTrackPermanently(int32_t track) {
    TraceFailuresOf(kForm, "DeleteTrackPermanently", [&] { QOR_track_delete(track); });
}
