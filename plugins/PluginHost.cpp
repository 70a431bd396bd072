#include "plugins/PluginHost.h"

#include "app/ErrLog.h"
#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/Preferences.h"
#include "app/StatusLine.h"
#include "engine/Qor.h"
#include "entities/EntityDelete.h"
#include "plugins/PluginThread.h"
#include "plugins/PluginWindowHost.h"
#include "plugins/mdlPlugins.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/HiddenEntities.h"
#include "scene/MultipleSelection.h"
#include "scene/SceneHub.h"
#include "scene/SceneTreeNodes.h"
#include "scene/SelectionState.h"
#include "selection/SelectionDispatcher.h"
#include "undo/ActionPlugin.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "undo/UndoReplay.h"
#include "undo/WorldChanged.h"
#include "viewport/ViewportServices.h"
#include "viewport/camera.h"

#include <array>
#include <functional>

namespace {

const QString kObject = QStringLiteral("PluginHost");

[[noreturn]] void RaiseInvalidArgument() {
    throw AppError(errInvalidArgument, QStringLiteral("Invalid procedure call or argument"));
}

// Where a service writes its result; a plug-in that passes no place gets a failure.
template <class T> T& Out(T* place) {
    if (!place)
        RaiseInvalidArgument();
    return *place;
}

// A service without error handling of its own: a failure becomes the call's failure status,
// traced with the service's name.
template <class Body> PlgFrkStatus ServeOnEditorThread(const char* service, Body&& body) noexcept {
    try {
        body();
        return PlgFrkStatus::Ok();
    } catch (...) {
        const AppError e = CurrentError();
        return PlgFrkStatus::Failure(
            e.Number(), e.Description(),
            BuildErrorSource(e.Source(), kObject, QStringLiteral("IZULtoPlgFrk_") + QLatin1String(service)));
    }
}

const MultipleSelection& RequireSelObjects() {
    return Sel().SelObjects();
}

// A plug-in changes the members in steps: each step only changes them, the kind and handle
// staying, until it asks for the selection to be followed.
void EditSelObjects(const std::function<void(MultipleSelection&)>& edit) {
    MultipleSelection set;
    CopyMultipleSelection(set, Sel().SelObjects());
    edit(set);
    Sel().SetMembersQuietly(set);
}

// The engine knows handle as an entity of kind (group, camera, light, or any other).
bool IsEntityOfKind(int32_t kind, int32_t handle) {
    switch (kind) {
    case EntityGroup:
        return QOR_group_is_group(handle, "IZULtoPlgFrk") == 1;
    case EntityCamera:
        return QOR_camera_is_camera(handle, "IZULtoPlgFrk") == 1;
    case EntityLight:
        return QOR_light_is_light(handle, "IZULtoPlgFrk") == 1;
    default:
        return IsEngineEntity(handle);
    }
}

// A handle that names no entity of kind is an invalid argument.
void RequireEntity(int32_t kind, int32_t handle) {
    if (!IsEntityOfKind(kind, handle))
        RaiseInvalidArgument();
}

// An entity of kind that the engine holds in the world (or out of it, present false), whether or
// not the scene trees list it: a plug-in lists and unlists its entities apart from making them.
// Checked before anything changes, so that a refused call leaves the world as it was.
void RequireInWorld(int32_t kind, int32_t handle, bool present = true) {
    RequireEntity(kind, handle);
    if (IsInWorld(kind, handle) != present)
        RaiseInvalidArgument();
}

// A selection the editor can work on: nothing (handle 0), the multiple selection (whose handle
// means nothing), the root group, or an entity of kind in the world.
void RequireSelectable(int32_t kind, int32_t handle) {
    switch (kind) {
    case EntityNone:
        if (handle != 0)
            RaiseInvalidArgument();
        return;
    case EntityMultiple:
        return;
    case EntityGroup:
    case EntityCamera:
    case EntityTrack:
    case EntityLight:
    case EntityBackground:
        if (kind == EntityGroup && handle == Doc().RootGroup)
            return;
        RequireInWorld(kind, handle);
        return;
    default:
        RaiseInvalidArgument();
    }
}

// A previous selection names an entity the engine knows, or nothing; it may have left the world.
void RequireKnown(int32_t kind, int32_t handle) {
    if (kind == EntityNone || kind == EntityMultiple)
        return RequireSelectable(kind, handle);
    if (kind < EntityGroup || kind > EntityBackground)
        RaiseInvalidArgument();
    RequireEntity(kind, handle);
}

// Members of the multiple selection are numbered from 1 to the count.
int32_t Member(int32_t i, int32_t count, int32_t (MultipleSelection::*get)(int32_t) const) {
    if (i < 1 || i > count)
        throw AppError(errSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    return (RequireSelObjects().*get)(i);
}

// The group tree lists the group: a node that another can be listed below.
void RequireListed(int32_t group) {
    if (!RequireSceneTreeNodes().HasNode(TreeNodeKey(EntityGroup, group)))
        throw AppError(errTreeKeyNotFound, QStringLiteral("Element not found"));
}

// The plug-in made or takes away the entity through the engine: the trees follow the document.
void ListEntity(int32_t kind, int32_t handle) {
    RequireEntity(kind, handle);
    const int32_t handles[] = {handle};
    Doc().ListEntities(kind, handles);
}

void UnlistEntity(int32_t kind, int32_t handle) {
    const int32_t handles[] = {handle};
    Doc().UnlistEntities(kind, handles);
}

// The stack may not move or be replaced while one of its entries is undone or redone.
PlgFrkStatus RefusedWhileReplaying(const char* service) {
    const QString operation = QStringLiteral("IZULtoPlgFrk_") + QLatin1String(service);
    RefuseWhileReplayingUndo(operation);
    return PlgFrkStatus::Failure(PlgFrkStatus::kReplaying,
                                 QStringLiteral("An Undo or Redo is being carried out"), operation);
}

} // namespace

template <class Body> PlgFrkStatus PluginHost::Serve(const char* service, Body&& body) const noexcept {
    if (!OnEditorThread())
        return RefuseCallFromOtherThread(pluginIndex_,
                                         QStringLiteral("IZULtoPlgFrk_") + QLatin1String(service));
    return ServeOnEditorThread(service, std::forward<Body>(body));
}

// A service that swallows its failures: the result is -1 after a failure, 0 when done, and the
// call succeeds. What the body did before the failure stays.
template <class Body>
PlgFrkStatus PluginHost::ServeWithFlag(const char* service, int32_t* errorFlag, Body&& body) const noexcept {
    if (!OnEditorThread())
        return RefuseCallFromOtherThread(pluginIndex_,
                                         QStringLiteral("IZULtoPlgFrk_") + QLatin1String(service));
    if (!errorFlag)
        return ServeOnEditorThread(service, [] { RaiseInvalidArgument(); });
    try {
        body();
        *errorFlag = 0;
    } catch (...) {
        *errorFlag = -1;
    }
    return PlgFrkStatus::Ok();
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_GetCurrentViewPortHwnd(int64_t* window) {
    return Serve("GetCurrentViewPortHwnd", [&] { Out(window) = window_.FocusedViewportWindow(); });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_GetCurrentCamera(int32_t* camera) {
    return Serve("GetCurrentCamera", [&] {
        const auto& navigation = ViewportCameras.at(static_cast<size_t>(PicBoxFocused));
        if (!navigation)
            throw AppError(errInternal, QStringLiteral("The viewports have no cameras."));
        Out(camera) = navigation->lngSceneCamera;
    });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_GetSelectedEntity(int32_t& kind, int32_t& handle) {
    return Serve("GetSelectedEntity", [&] {
        kind = Sel().SelectedEntityType();
        handle = Sel().SelectedEntity();
    });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_SetSelectedEntity(int32_t kind, int32_t handle) {
    return Serve("SetSelectedEntity", [&] {
        RequireSelectable(kind, handle);
        // Only the state changes; the previous selection stays the plug-in's to set.
        Sel().SelectQuietlyKeepingPrevious(kind, handle);
    });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_GetPrevSelectedEntity(int32_t& kind, int32_t& handle) {
    return Serve("GetPrevSelectedEntity", [&] {
        kind = Sel().PrevSelectedEntityType();
        handle = Sel().PrevSelectedEntity();
    });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_SetPrevSelectedEntity(int32_t kind, int32_t handle) {
    return Serve("SetPrevSelectedEntity", [&] {
        RequireKnown(kind, handle);
        Sel().SetPreviousQuietly(kind, handle);
    });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_SelObjectsGetTotalEntities(int32_t* count) {
    return Serve("SelObjectsGetTotalEntities", [&] { Out(count) = RequireSelObjects().TotalEntities(); });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_SelObjectsGetNumOfCams(int32_t* count) {
    return Serve("SelObjectsGetNumOfCams", [&] { Out(count) = RequireSelObjects().NumOfCams(); });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_SelObjectsGetNumOfGrps(int32_t* count) {
    return Serve("SelObjectsGetNumOfGrps", [&] { Out(count) = RequireSelObjects().NumOfGrps(); });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_SelObjectsGetNumOfLights(int32_t* count) {
    return Serve("SelObjectsGetNumOfLights", [&] { Out(count) = RequireSelObjects().NumOfLights(); });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_SelObjectsGetNumOfTracks(int32_t* count) {
    return Serve("SelObjectsGetNumOfTracks", [&] { Out(count) = RequireSelObjects().NumOfTracks(); });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_SelObjectsGetCam(int32_t i, int32_t* handle) {
    return Serve("SelObjectsGetCam", [&] {
        Out(handle) = Member(i, RequireSelObjects().NumOfCams(), &MultipleSelection::GetCam);
    });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_SelObjectsGetGrp(int32_t i, int32_t* handle) {
    return Serve("SelObjectsGetGrp", [&] {
        Out(handle) = Member(i, RequireSelObjects().NumOfGrps(), &MultipleSelection::GetGrp);
    });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_SelObjectsGetLight(int32_t i, int32_t* handle) {
    return Serve("SelObjectsGetLight", [&] {
        Out(handle) = Member(i, RequireSelObjects().NumOfLights(), &MultipleSelection::GetLight);
    });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_SelObjectsGetTrack(int32_t i, int32_t* handle) {
    return Serve("SelObjectsGetTrack", [&] {
        Out(handle) = Member(i, RequireSelObjects().NumOfTracks(), &MultipleSelection::GetTrack);
    });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_SelObjectsReset() {
    return Serve("SelObjectsReset", [] { EditSelObjects([](MultipleSelection& set) { set.Reset(); }); });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_SelObjectsAddCam(int32_t handle) {
    return Serve("SelObjectsAddCam",
                 [&] { EditSelObjects([handle](MultipleSelection& set) { set.AddCamHandles(handle); }); });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_SelObjectsAddGrp(int32_t handle) {
    return Serve("SelObjectsAddGrp",
                 [&] { EditSelObjects([handle](MultipleSelection& set) { set.AddGrpHandles(handle); }); });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_SelObjectsAddLight(int32_t handle) {
    return Serve("SelObjectsAddLight",
                 [&] { EditSelObjects([handle](MultipleSelection& set) { set.AddLightHandles(handle); }); });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_SelObjectsAddTrack(int32_t handle) {
    return Serve("SelObjectsAddTrack",
                 [&] { EditSelObjects([handle](MultipleSelection& set) { set.AddTrackHandles(handle); }); });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_SelectedEntityChangedPostProcessing() {
    // The selection the plug-in set is set again, followed from the previous one as it stands.
    return Serve("SelectedEntityChangedPostProcessing", [] { Sel().Refollow(); });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_AddPluginAction(int32_t /*pluginIndex*/) {
    if (OnEditorThread() && ReplayingUndo())
        return RefusedWhileReplaying("AddPluginAction");
    return Serve("AddPluginAction", [&] {
        // The entry is the calling plug-in's, whatever index it passes: Undo must call the
        // plug-in that made the change.
        if (!PluginLoaded(pluginIndex_))
            throw AppError(errSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
        auto entry = NewUndoEntry(ActionCode::PluginAction);
        entry->Record<ActionPlugin>()->SetPluginIndex(pluginIndex_);
        PushUndoEntry(std::move(entry));
    });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_AddGroup(int32_t handle, int32_t father, int32_t* errorFlag) {
    return ServeWithFlag("AddGroup", errorFlag, [&] {
        RequireEntity(EntityGroup, handle);
        // With another father the plug-in has set the engine's father: a father the tree does not
        // list fails here, before anything changes.
        if (father == 0)
            QOR_group_set_father_group(handle, Doc().RootGroup);
        else
            RequireListed(father);
        ListEntity(EntityGroup, handle);
    });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_AddCamera(int32_t handle, int32_t* errorFlag) {
    return ServeWithFlag("AddCamera", errorFlag, [&] { ListEntity(EntityCamera, handle); });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_AddLight(int32_t handle, int32_t* errorFlag) {
    return ServeWithFlag("AddLight", errorFlag, [&] { ListEntity(EntityLight, handle); });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_AddTrack(int32_t handle, int32_t* errorFlag) {
    return ServeWithFlag("AddTrack", errorFlag, [&] { ListEntity(EntityTrack, handle); });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_RemoveGroup(int32_t handle, int32_t* errorFlag) {
    return ServeWithFlag("RemoveGroup", errorFlag, [&] { UnlistEntity(EntityGroup, handle); });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_RemoveCamera(int32_t handle, int32_t* errorFlag) {
    return ServeWithFlag("RemoveCamera", errorFlag, [&] { UnlistEntity(EntityCamera, handle); });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_RemoveLight(int32_t handle, int32_t* errorFlag) {
    return ServeWithFlag("RemoveLight", errorFlag, [&] { UnlistEntity(EntityLight, handle); });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_RemoveTrack(int32_t handle, int32_t* errorFlag) {
    return ServeWithFlag("RemoveTrack", errorFlag, [&] { UnlistEntity(EntityTrack, handle); });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_HideUnhideGroup(int32_t handle, bool hide, int32_t* result) {
    return Serve("HideUnhideGroup", [&] {
        Out(result) = 0;
        RequireInWorld(EntityGroup, handle);
        HideUnhideGroup(handle, hide);
    });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_HideUnhideCamera(int32_t handle, bool hide, int32_t* result) {
    return Serve("HideUnhideCamera", [&] {
        Out(result) = 0;
        RequireInWorld(EntityCamera, handle);
        HideUnhideCamera(handle, hide);
    });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_HideUnhideLight(int32_t handle, bool hide, int32_t* result) {
    return Serve("HideUnhideLight", [&] {
        Out(result) = 0;
        RequireInWorld(EntityLight, handle);
        HideUnhideLight(handle, hide);
    });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_Busy(bool idle) {
    return Serve("Busy", [&] { window_.SetMousePtrToHourGlass(idle); });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_ClearUndoRedoObject() {
    if (OnEditorThread() && ReplayingUndo())
        return RefusedWhileReplaying("ClearUndoRedoObject");
    return Serve("ClearUndoRedoObject", [] {
        // First, so that the world counts as changed even when a record's release fails.
        MarkWorldChanged();
        if (UndoRedoStack())
            UndoRedoStack()->Reset();
    });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_SetStatusString(const QString& text) {
    return Serve("SetStatusString", [&] { GetStatusLine().SetPanelText(6, text); });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_SetStatusBarToProgressMode(bool on) {
    return Serve("SetStatusBarToProgressMode", [&] { GetStatusLine().SetProgressMode(on); });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_SetStatusProgressMax(int32_t max) {
    return Serve("SetStatusProgressMax", [&] {
        StatusLine& line = GetStatusLine();
        if (!line.InProgressMode() || max < 0)
            RaiseInvalidArgument();
        line.SetProgressMax(max);
    });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_SetStatusProgressCurrent(int32_t value) {
    return Serve("SetStatusProgressCurrent", [&] {
        StatusLine& line = GetStatusLine();
        if (!line.InProgressMode() || value < 0 || value > line.ProgressMax())
            RaiseInvalidArgument();
        line.SetProgressCurrent(value);
    });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_UpdateCamerasSingle(int32_t index) {
    return Serve("UpdateCamerasSingle", [&] {
        if (index < 0 || index > 3)
            throw AppError(errSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
        GetSceneHub().ViewsNeedRedraw.Emit(index);
    });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_UpdateCameras() {
    return Serve("UpdateCameras", [] { GetSceneHub().ViewsNeedRedraw.Emit(kAllViews); });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_LogMessage(const QString& message, const int32_t& eventType) {
    return Serve("LogMessage", [&] {
        if (!gErrLog)
            throw AppError(errInternal, QStringLiteral("There is no error log."));
        gErrLog->LogEvent(message, eventType);
    });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_ReportError(int32_t number, const QString& description,
                                                  const QString& source) {
    return Serve("ReportError", [&] {
        // Number 0 is no error.
        if (number == 0)
            RaiseInvalidArgument();
        ReportPluginError(pluginIndex_, number, description, source);
    });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_GetAppLCID(int32_t* lcid) {
    return Serve("GetAppLCID", [&] { Out(lcid) = APP_LCID; });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_GetAppDecimalAccuracy(int32_t* decimals) {
    return Serve("GetAppDecimalAccuracy", [&] { Out(decimals) = SignificantDecimals; });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_FakeDeleteCamera(int32_t handle, int32_t* errorFlag) {
    return ServeWithFlag("FakeDeleteCamera", errorFlag, [&] {
        RequireInWorld(EntityCamera, handle);
        FakeDeleteCamera(handle);
    });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_FakeDeleteGroup(int32_t handle, int32_t* errorFlag) {
    return ServeWithFlag("FakeDeleteGroup", errorFlag, [&] {
        // The root group is not in the world it holds, so it is never taken out of it.
        RequireInWorld(EntityGroup, handle);
        const int32_t groups[] = {handle};
        Doc().RemoveGroups(groups);
    });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_FakeDeleteLight(int32_t handle, int32_t* errorFlag) {
    return ServeWithFlag("FakeDeleteLight", errorFlag, [&] {
        RequireInWorld(EntityLight, handle);
        FakeDeleteLight(handle);
    });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_FakeDeleteTrack(int32_t handle, int32_t* errorFlag) {
    return ServeWithFlag("FakeDeleteTrack", errorFlag, [&] {
        RequireInWorld(EntityTrack, handle);
        FakeDeleteTrack(handle);
    });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_UnDeleteCamera(int32_t handle, int32_t* errorFlag) {
    return ServeWithFlag("UnDeleteCamera", errorFlag, [&] {
        RequireInWorld(EntityCamera, handle, false);
        UnDeleteCamera(handle);
    });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_UnDeleteGroup(int32_t handle, int32_t father, int32_t* errorFlag) {
    return ServeWithFlag("UnDeleteGroup", errorFlag, [&] {
        RequireInWorld(EntityGroup, handle, false);
        if (father != Doc().RootGroup)
            RequireInWorld(EntityGroup, father);
        const int32_t groups[] = {handle};
        Doc().AddGroups(groups, father);
    });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_UnDeleteLight(int32_t handle, int32_t* errorFlag) {
    return ServeWithFlag("UnDeleteLight", errorFlag, [&] {
        RequireInWorld(EntityLight, handle, false);
        UnDeleteLight(handle);
    });
}

PlgFrkStatus PluginHost::IZULtoPlgFrk_UnDeleteTrack(int32_t handle, int32_t* errorFlag) {
    return ServeWithFlag("UnDeleteTrack", errorFlag, [&] {
        RequireInWorld(EntityTrack, handle, false);
        UnDeleteTrack(handle);
    });
}
