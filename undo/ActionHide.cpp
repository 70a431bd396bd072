#include "undo/ActionHide.h"

#include "engine/Qor.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/HiddenEntities.h"
#include "scene/SelectionState.h"
#include "undo/HiddenSets.h"

namespace {

void RecordSelection(int32_t& kind, int32_t& handle, MultipleSelection& members, int32_t newKind,
                     int32_t newHandle, const MultipleSelection* set) {
    kind = newKind;
    handle = newHandle;
    if (newKind == EntityMultiple && set)
        CopyMultipleSelection(members, *set);
}

// Through the document, so the trees, status bar and menus follow the selection given back. It
// is followed as a change even when it names what is selected, so a light's frame, which the
// following puts away first, comes back with it.
// For another kind than 6 the set last hidden or shown stays SelObjects' members, as it did when
// the records worked through it.
void RestoreSelection(int32_t kind, int32_t handle, const MultipleSelection& members,
                      const MultipleSelection& lastWorked) {
    Sel().SelectAgain(kind, handle, kind == EntityMultiple ? &members : &lastWorked);
}

} // namespace

void ActionHide::SetEntityHidden(int32_t kind, int32_t handle, const MultipleSelection* set) {
    hiddenKind_ = kind;
    hiddenHandle_ = handle;
    CopyRecordedSet(hiddenSet_, kind, set);
    // What is hidden already is no part of the edit: the Undo must leave it hidden.
    const bool hiddenAlready = (kind == EntityGroup && IsGrpHidden(handle)) ||
                               (kind == EntityCamera && IsCamHidden(handle)) ||
                               (kind == EntityLight && IsLightHidden(handle));
    if (hiddenAlready)
        hiddenKind_ = EntityNone;
    if (kind == EntityMultiple) {
        MultipleSelection members;
        CopyMultipleSelection(members, hiddenSet_);
        for (int32_t i = 1; i <= members.NumOfGrps(); ++i)
            if (IsGrpHidden(members.GetGrp(i)))
                hiddenSet_.RemoveGrp(members.GetGrp(i));
        for (int32_t i = 1; i <= members.NumOfCams(); ++i)
            if (IsCamHidden(members.GetCam(i)))
                hiddenSet_.RemoveCam(members.GetCam(i));
        for (int32_t i = 1; i <= members.NumOfLights(); ++i)
            if (IsLightHidden(members.GetLight(i)))
                hiddenSet_.RemoveLight(members.GetLight(i));
    }
}

void ActionHide::SetEntitySelBeforeHide(int32_t kind, int32_t handle, const MultipleSelection* set) {
    RecordSelection(kindBefore_, handleBefore_, setBefore_, kind, handle, set);
}

void ActionHide::SetEntitySelAfterHide(int32_t kind, int32_t handle, const MultipleSelection* set) {
    RecordSelection(kindAfter_, handleAfter_, setAfter_, kind, handle, set);
}

void ActionHide::HidingAllLightsInScene() {
    hiddenKind_ = EntityMultiple;
    hiddenSet_.Reset();
    AddSavedLights(hiddenSet_, false);
}

void ActionHide::HidingAllCamerasInScene() {
    hiddenKind_ = EntityMultiple;
    hiddenSet_.Reset();
    AddSavedCameras(hiddenSet_, false);
}

void ActionHide::HidingUnselected() {
    hiddenKind_ = EntityMultiple;
    hiddenSet_.Reset();
    for (int32_t c = QOR_camera_get_first_camera(); c != 0; c = QOR_camera_get_next_camera(c))
        if (QOR_camera_get_save_flag(c) == 1 && !IsCamHidden(c) && !IsCameraSelected(c))
            hiddenSet_.AddCamHandles(c);
    for (int32_t l = QOR_light_get_first_light(); l != 0; l = QOR_light_get_next_light(l))
        if (QOR_light_get_save_flag(l) == 1 && !IsLightHidden(l) && !IsLightSelected(l))
            hiddenSet_.AddLightHandles(l);
    for (int32_t g = QOR_group_get_first_group(); g != 0; g = QOR_group_get_next(g))
        if (IsGroupInWorld(g) && !IsGrpHidden(g) && !IsGroupSelected(g))
            hiddenSet_.AddGrpHandles(g);

    // What the command shows again after hiding everything stays out of the set. A selected
    // group brings back its fathers and its subtree; the groups of a multiple selection only
    // their subtrees, so their fathers are hidden and belong in the set.
    // What of the selection is hidden now, the command shows.
    shownSet_.Reset();
    const auto showsGroup = [&](int32_t g) {
        if (IsGrpHidden(g))
            shownSet_.AddGrpHandles(g);
    };
    if (kindBefore_ == EntityGroup) {
        showsGroup(handleBefore_);
        for (int32_t f = QOR_group_get_father_group(handleBefore_); f != 0 && f != Doc().RootGroup;
             f = QOR_group_get_father_group(f)) {
            hiddenSet_.RemoveGrp(f);
            showsGroup(f);
        }
        RemoveSubGrpsFromHiddenSet(handleBefore_);
        AddHiddenSubGrpsToShownSet(handleBefore_);
    } else if (kindBefore_ == EntityMultiple) {
        for (int32_t i = 1, n = setBefore_.NumOfCams(); i <= n; ++i)
            if (IsCamHidden(setBefore_.GetCam(i)))
                shownSet_.AddCamHandles(setBefore_.GetCam(i));
        for (int32_t i = 1, n = setBefore_.NumOfGrps(); i <= n; ++i) {
            showsGroup(setBefore_.GetGrp(i));
            RemoveSubGrpsFromHiddenSet(setBefore_.GetGrp(i));
            AddHiddenSubGrpsToShownSet(setBefore_.GetGrp(i));
        }
        for (int32_t i = 1, n = setBefore_.NumOfLights(); i <= n; ++i)
            if (IsLightHidden(setBefore_.GetLight(i)))
                shownSet_.AddLightHandles(setBefore_.GetLight(i));
    } else if (kindBefore_ == EntityCamera && IsCamHidden(handleBefore_)) {
        shownSet_.AddCamHandles(handleBefore_);
    } else if (kindBefore_ == EntityLight && IsLightHidden(handleBefore_)) {
        shownSet_.AddLightHandles(handleBefore_);
    }
}

void ActionHide::AddHiddenSubGrpsToShownSet(int32_t group) {
    for (int32_t g = GetFirstSubGroup(group); g != 0; g = GetNextSubGroup(group, g))
        if (IsGrpHidden(g))
            shownSet_.AddGrpHandles(g);
}

// The sub-group walk reaches every depth, so one pass takes out the whole subtree.
void ActionHide::RemoveSubGrpsFromHiddenSet(int32_t group) {
    for (int32_t g = GetFirstSubGroup(group); g != 0; g = GetNextSubGroup(group, g))
        hiddenSet_.RemoveGrp(g);
}

void ActionHide::Undo() {
    HideUnhideRecordedEntity(hiddenKind_, hiddenHandle_, hiddenSet_, false);
    if (shownSet_.TotalEntities() > 0)
        HideUnhideMultiple(shownSet_, true);
    MultipleSelection lastWorked;
    if (shownSet_.TotalEntities() > 0)
        CopyMultipleSelection(lastWorked, shownSet_);
    else if (hiddenKind_ == EntityMultiple)
        CopyMultipleSelection(lastWorked, hiddenSet_);
    else
        CopyMultipleSelection(lastWorked, Sel().SelObjects());
    RestoreSelection(kindBefore_, handleBefore_, setBefore_, lastWorked);
}

void ActionHide::Redo() {
    HideUnhideRecordedEntity(hiddenKind_, hiddenHandle_, hiddenSet_, true);
    if (shownSet_.TotalEntities() > 0)
        HideUnhideMultiple(shownSet_, false);
    RestoreSelection(kindAfter_, handleAfter_, setAfter_,
                     shownSet_.TotalEntities() > 0 ? shownSet_ : hiddenSet_);
}
