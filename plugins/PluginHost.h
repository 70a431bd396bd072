#pragma once

#include "plgfrk/PlgFrk.h"
#include "plugins/PassThroughHost.h"

class PluginWindowHost;

// The host interface that every plug-in receives through SetHost: the editor's services of slots
// 4 to 48 and 619 to 626. What they need of the main window (status bar, busy state, focused
// viewport, repaints) they reach through window; the rest they take from the layers below.
//
// Each plug-in gets a host of its own, which knows the plug-in's index: what the host records for a
// plug-in (its undo entries, its error reports) is the calling plug-in's.
//
// Every service runs inside a call from a plug-in, on the UI thread; a call from any other thread
// is refused with PlgFrkStatus::kOtherThread, and a log line naming the plug-in, before it does
// anything. A failure inside one reaches
// the plug-in as the failure status of its call, traced with the service's name; only the
// scene-tree services (26 to 33) and the deletes and undeletes (619 to 626) swallow their
// failures and answer -1 in their result (0 when done), always with success.
//
// Arguments: a service refuses an argument it cannot act on before it changes anything. An index
// outside 1 to the count (of the multiple selection), or a viewport outside 0 to 3, fails with
// error 9, "Subscript out of range"; any other argument that names nothing or means nothing (a
// null place for a result, a handle that names no entity of the kind, a kind that is none,
// error number 0, a progress maximum below 0 or a progress value outside 0 to the maximum, a
// progress value or maximum outside progress mode) fails with error 5, "Invalid procedure call or
// argument". The services with an error flag answer -1 for such an argument instead.
class PluginHost : public PassThroughHost {
public:
    PluginHost(PluginWindowHost& window, int32_t pluginIndex)
        : PassThroughHost(pluginIndex), window_(window), pluginIndex_(pluginIndex) {}
    ~PluginHost() = default;
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    // 4, 5: the engine window of the focused viewport, and the engine camera it looks through.
    PlgFrkStatus IZULtoPlgFrk_GetCurrentViewPortHwnd(int64_t* window) override;
    PlgFrkStatus IZULtoPlgFrk_GetCurrentCamera(int32_t* camera) override;
    // 6 to 9: the selected and the previously selected entity. The setters change nothing else:
    // slot 24 brings the editor in line. The selection is nothing (kind 0, handle 0), the
    // multiple selection (kind 6, any handle), the root group, or a group, camera, track, light or
    // background that the engine holds in the world, listed in the trees or not; the previous
    // selection may also name one that has left it. Anything else is refused with error 5 and the
    // selection stays.
    PlgFrkStatus IZULtoPlgFrk_GetSelectedEntity(int32_t& kind, int32_t& handle) override;
    PlgFrkStatus IZULtoPlgFrk_SetSelectedEntity(int32_t kind, int32_t handle) override;
    PlgFrkStatus IZULtoPlgFrk_GetPrevSelectedEntity(int32_t& kind, int32_t& handle) override;
    PlgFrkStatus IZULtoPlgFrk_SetPrevSelectedEntity(int32_t kind, int32_t handle) override;
    // 10 to 23: the multiple selection; members are numbered from 1, error 9 outside the count.
    PlgFrkStatus IZULtoPlgFrk_SelObjectsGetTotalEntities(int32_t* count) override;
    PlgFrkStatus IZULtoPlgFrk_SelObjectsGetNumOfCams(int32_t* count) override;
    PlgFrkStatus IZULtoPlgFrk_SelObjectsGetNumOfGrps(int32_t* count) override;
    PlgFrkStatus IZULtoPlgFrk_SelObjectsGetNumOfLights(int32_t* count) override;
    PlgFrkStatus IZULtoPlgFrk_SelObjectsGetNumOfTracks(int32_t* count) override;
    PlgFrkStatus IZULtoPlgFrk_SelObjectsGetCam(int32_t i, int32_t* handle) override;
    PlgFrkStatus IZULtoPlgFrk_SelObjectsGetGrp(int32_t i, int32_t* handle) override;
    PlgFrkStatus IZULtoPlgFrk_SelObjectsGetLight(int32_t i, int32_t* handle) override;
    PlgFrkStatus IZULtoPlgFrk_SelObjectsGetTrack(int32_t i, int32_t* handle) override;
    PlgFrkStatus IZULtoPlgFrk_SelObjectsReset() override;
    PlgFrkStatus IZULtoPlgFrk_SelObjectsAddCam(int32_t handle) override;
    PlgFrkStatus IZULtoPlgFrk_SelObjectsAddGrp(int32_t handle) override;
    PlgFrkStatus IZULtoPlgFrk_SelObjectsAddLight(int32_t handle) override;
    PlgFrkStatus IZULtoPlgFrk_SelObjectsAddTrack(int32_t handle) override;
    // 24: the selection dispatcher; it does nothing but the menu and status bar when the
    // selection equals the previous one.
    PlgFrkStatus IZULtoPlgFrk_SelectedEntityChangedPostProcessing() override;
    // 25: one undo entry (code 46) for an action of the calling plug-in, whose Undo and Redo the
    // editor's Undo and Redo then call. The index passed is not used: the entry is always the
    // caller's.
    PlgFrkStatus IZULtoPlgFrk_AddPluginAction(int32_t pluginIndex) override;
    // 26 to 33: tree nodes only, named by the entity's engine name; no marker, selection, undo
    // entry or repaint. A group added with father 0 gets the root group as its engine father and
    // a top-level node; otherwise its node goes below father's, whose engine father the plug-in
    // has set. The group's sub groups get their nodes too.
    PlgFrkStatus IZULtoPlgFrk_AddGroup(int32_t handle, int32_t father, int32_t* errorFlag) override;
    PlgFrkStatus IZULtoPlgFrk_AddCamera(int32_t handle, int32_t* errorFlag) override;
    PlgFrkStatus IZULtoPlgFrk_AddLight(int32_t handle, int32_t* errorFlag) override;
    PlgFrkStatus IZULtoPlgFrk_AddTrack(int32_t handle, int32_t* errorFlag) override;
    PlgFrkStatus IZULtoPlgFrk_RemoveGroup(int32_t handle, int32_t* errorFlag) override;
    PlgFrkStatus IZULtoPlgFrk_RemoveCamera(int32_t handle, int32_t* errorFlag) override;
    PlgFrkStatus IZULtoPlgFrk_RemoveLight(int32_t handle, int32_t* errorFlag) override;
    PlgFrkStatus IZULtoPlgFrk_RemoveTrack(int32_t handle, int32_t* errorFlag) override;
    // 34 to 36: hide true hides, false shows again; the result is always 0. A handle that names no
    // entity of the kind, or one out of the world (listed in the trees or not), fails with error 5
    // and nothing changes.
    PlgFrkStatus IZULtoPlgFrk_HideUnhideGroup(int32_t handle, bool hide, int32_t* result) override;
    PlgFrkStatus IZULtoPlgFrk_HideUnhideCamera(int32_t handle, bool hide, int32_t* result) override;
    PlgFrkStatus IZULtoPlgFrk_HideUnhideLight(int32_t handle, bool hide, int32_t* result) override;
    // 37: false turns the busy state on, true off (idle afterwards).
    PlgFrkStatus IZULtoPlgFrk_Busy(bool idle) override;
    // 38: empties the undo stack (records holding deleted entities delete them for good); the
    // world counts as changed, since its changes can no longer be taken back.
    PlgFrkStatus IZULtoPlgFrk_ClearUndoRedoObject() override;
    // 39 to 42: the status bar's text panel (6) and its progress bar. The maximum (0 or more) and
    // the value (0 to the maximum) are set only in progress mode.
    PlgFrkStatus IZULtoPlgFrk_SetStatusString(const QString& text) override;
    PlgFrkStatus IZULtoPlgFrk_SetStatusBarToProgressMode(bool on) override;
    PlgFrkStatus IZULtoPlgFrk_SetStatusProgressMax(int32_t max) override;
    PlgFrkStatus IZULtoPlgFrk_SetStatusProgressCurrent(int32_t value) override;
    // 43, 44: repaints.
    PlgFrkStatus IZULtoPlgFrk_UpdateCamerasSingle(int32_t index) override;
    PlgFrkStatus IZULtoPlgFrk_UpdateCameras() override;
    // 45: an entry of the error log (1 error, 2 warning, 4 information; other types are written
    // without a header line). 46: the plug-in's own error report (number not 0): logged as an
    // unexpected error, and shown naming the plug-in, with the number and description.
    PlgFrkStatus IZULtoPlgFrk_LogMessage(const QString& message, const int32_t& eventType) override;
    PlgFrkStatus IZULtoPlgFrk_ReportError(int32_t number, const QString& description,
                                          const QString& source) override;
    // 47, 48: the interface language (409 English, 407 German) and the decimals of numeric
    // fields.
    PlgFrkStatus IZULtoPlgFrk_GetAppLCID(int32_t* lcid) override;
    PlgFrkStatus IZULtoPlgFrk_GetAppDecimalAccuracy(int32_t* decimals) override;
    // 619 to 626: the editor's reversible delete and its reverse; the plug-in keeps the undo
    // data (normally with slot 25). A delete needs the entity in the world, an undelete out of it
    // (and a group's father in the world, or the root group), whatever the trees list: otherwise
    // nothing changes and the result is -1.
    PlgFrkStatus IZULtoPlgFrk_FakeDeleteCamera(int32_t handle, int32_t* errorFlag) override;
    PlgFrkStatus IZULtoPlgFrk_FakeDeleteGroup(int32_t handle, int32_t* errorFlag) override;
    PlgFrkStatus IZULtoPlgFrk_FakeDeleteLight(int32_t handle, int32_t* errorFlag) override;
    PlgFrkStatus IZULtoPlgFrk_FakeDeleteTrack(int32_t handle, int32_t* errorFlag) override;
    PlgFrkStatus IZULtoPlgFrk_UnDeleteCamera(int32_t handle, int32_t* errorFlag) override;
    PlgFrkStatus IZULtoPlgFrk_UnDeleteGroup(int32_t handle, int32_t father, int32_t* errorFlag) override;
    PlgFrkStatus IZULtoPlgFrk_UnDeleteLight(int32_t handle, int32_t* errorFlag) override;
    PlgFrkStatus IZULtoPlgFrk_UnDeleteTrack(int32_t handle, int32_t* errorFlag) override;

protected:
    PluginWindowHost& Window() const { return window_; }

private:
    // Every service runs its body through one of these: a call from another thread than the
    // editor's is refused with PlgFrkStatus::kOtherThread before the body runs (PluginThread.h).
    // Serve turns a failure into the call's status; ServeWithFlag answers -1 in errorFlag instead.
    template <class Body> PlgFrkStatus Serve(const char* service, Body&& body) const noexcept;
    template <class Body>
    PlgFrkStatus ServeWithFlag(const char* service, int32_t* errorFlag, Body&& body) const noexcept;

    PluginWindowHost& window_;
    const int32_t pluginIndex_;
};
