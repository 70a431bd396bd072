#include "entities/EntityDelete.h"

#include "app/ErrorHandling.h"
#include "engine/Qor.h"
#include "scene/CameraGrp.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/LightGrp.h"
#include "scene/SceneHub.h"
#include "scene/SceneTreeNodes.h"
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

void AddNode(const QString& parentKey, int32_t kind, int32_t handle, const char* image) {
    RequireSceneTreeNodes().AddNode(parentKey, TreeNodeKey(kind, handle), GetEntityName(handle),
                                    QString::fromLatin1(image));
}

void RemoveNode(int32_t kind, int32_t handle) {
    RequireSceneTreeNodes().RemoveNode(TreeNodeKey(kind, handle));
}

// After a track or background left the world: nothing selected, the trees and the tab's frames
// told, the dispatcher run and the viewports repainted.
void ShowNoCamTabEntity(int32_t kind, int32_t handle) {
    Doc().SelectedEntityType = EntityNone;
    Doc().PrevSelectedEntityType = EntityNone;
    SceneHub& hub = GetSceneHub();
    hub.EntityLeftWorld.Emit(kind, handle);
    hub.SelectionSet.Emit();
    hub.ViewsNeedRedraw.Emit(kAllViews);
}

// After a track or background came back: the trees and the tab's frames told, the dispatcher run
// and the viewports repainted. The selection itself is the caller's.
void ShowCamTabEntity(int32_t kind, int32_t handle) {
    SceneHub& hub = GetSceneHub();
    hub.EntityBackInWorld.Emit(kind, handle);
    hub.SelectionSet.Emit();
    hub.ViewsNeedRedraw.Emit(kAllViews);
}

} // namespace

void DeleteGroup(int32_t group) {
    TraceFailuresOf(kForm, "DeleteGroup", [&] {
        // The record reads the father, which the fake delete takes away.
        PushDelete(EntityGroup, group);
        FakeDeleteGroup(group);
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

void FakeDeleteGroup(int32_t group) {
    TraceFailuresOf(kForm, "FakeDeleteGroup", [&] {
        QOR_group_set_father_group(group, 0);
        QOR_group_disable(group, 1);
        RemoveNode(EntityGroup, group);
        GetSceneHub().EntityLeftWorld.Emit(EntityGroup, group);
    });
}

void UnDeleteGroup(int32_t group, int32_t father) {
    TraceFailuresOf(kForm, "UnDeleteGroup", [&] {
        QOR_group_set_father_group(group, father);
        QOR_group_disable(group, 0);
        const QString parentKey = father == Doc().RootGroup ? QString() : TreeNodeKey(EntityGroup, father);
        AddNode(parentKey, EntityGroup, group, "Group");
        RequireSceneTreeNodes().PopulateGroupsBelow(group, GetEntityName(group));
    });
}

void DeleteGroupPermanently(int32_t group) {
    TraceFailuresOf(kForm, "DeleteGroupPermanently", [&] { QOR_group_delete_members(group); });
}

void FakeDeleteCamera(int32_t camera) {
    TraceFailuresOf(kForm, "FakeDeleteCamera", [&] {
        if (Doc().CameraMarkers)
            Doc().CameraMarkers->HideUnhide(camera, 1);
        QOR_camera_set_save_flag(camera, 0);
        RemoveNode(EntityCamera, camera);
    });
}

void UnDeleteCamera(int32_t camera) {
    TraceFailuresOf(kForm, "UnDeleteCamera", [&] {
        if (Doc().CameraMarkers)
            Doc().CameraMarkers->HideUnhide(camera, 0);
        QOR_camera_set_save_flag(camera, 1);
        AddNode(QStringLiteral("CAMERA"), EntityCamera, camera, "Cam");
    });
}

void DeleteCameraPermanently(int32_t camera) {
    TraceFailuresOf(kForm, "DeleteCameraPermanently", [&] {
        if (Doc().CameraMarkers)
            Doc().CameraMarkers->Remove(camera);
        QOR_camera_delete(camera);
    });
}

void FakeDeleteLight(int32_t light) {
    TraceFailuresOf(kForm, "FakeDeleteLight", [&] {
        if (Doc().LightMarkers)
            Doc().LightMarkers->HideUnhide(light, 1);
        QOR_light_set_save_flag(light, 0);
        QOR_light_disable(light, 1);
        RemoveNode(EntityLight, light);
    });
}

void UnDeleteLight(int32_t light) {
    TraceFailuresOf(kForm, "UnDeleteLight", [&] {
        if (Doc().LightMarkers)
            Doc().LightMarkers->HideUnhide(light, 0);
        QOR_light_set_save_flag(light, 1);
        QOR_light_disable(light, 0);
        AddNode(QStringLiteral("LIGHT"), EntityLight, light, "Light");
    });
}

void FakeDeleteBkg(int32_t background) {
    TraceFailuresOf(kForm, "FakeDeleteBkg", [&] {
        // Only the background in use takes the world's background with it.
        if (QOR_background_get_used() == background)
            QOR_background_use(0);
        QOR_background_set_save_flag(background, 0);
        RemoveNode(EntityBackground, background);
        ShowNoCamTabEntity(EntityBackground, background);
    });
}

void UnDeleteBkg(int32_t background) {
    TraceFailuresOf(kForm, "UnDeleteBkg", [&] {
        QOR_background_use(background);
        QOR_background_set_save_flag(background, 1);
        AddNode(QStringLiteral("BACKGROUND"), EntityBackground, background, "Background");
        ShowCamTabEntity(EntityBackground, background);
    });
}

void FakeDeleteTrack(int32_t track) {
    TraceFailuresOf(kForm, "FakeDeleteTrack", [&] {
        QOR_track_set_save_flag(track, 0);
        RemoveNode(EntityTrack, track);
        ShowNoCamTabEntity(EntityTrack, track);
    });
}

void UnDeleteTrack(int32_t track) {
    TraceFailuresOf(kForm, "UnDeleteTrack", [&] {
        QOR_track_set_save_flag(track, 1);
        AddNode(QStringLiteral("TRACK"), EntityTrack, track, "Track");
        ShowCamTabEntity(EntityTrack, track);
    });
}

void DeleteTrackPermanently(int32_t track) {
    TraceFailuresOf(kForm, "DeleteTrackPermanently", [&] { QOR_track_delete(track); });
}
