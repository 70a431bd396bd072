#include "undo/ActionUnhide.h"

#include "engine/Qor.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/HiddenEntities.h"
#include "scene/SelectionState.h"
#include "undo/HiddenSets.h"

void ActionUnhide::SetEntityUnHidden(int32_t kind, int32_t handle, const MultipleSelection* set) {
    kind_ = kind;
    handle_ = handle;
    CopyRecordedSet(set_, kind, set);
}

void ActionUnhide::UnHidingAllLightsInScene() {
    kind_ = EntityMultiple;
    set_.Reset();
    AddSavedLights(set_, true);
}

void ActionUnhide::UnHidingAllCamerasInScene() {
    kind_ = EntityMultiple;
    set_.Reset();
    AddSavedCameras(set_, true);
}

void ActionUnhide::UnHidingAllObjects() {
    kind_ = EntityMultiple;
    set_.Reset();
    // Unhide All shows the groups at every depth, so all of them are recorded for the Undo.
    for (int32_t g = QOR_group_get_first_group(); g != 0; g = QOR_group_get_next(g))
        if (IsGroupInWorld(g) && IsGrpHidden(g))
            set_.AddGrpHandles(g);
    AddSavedCameras(set_, true);
    AddSavedLights(set_, true);
}

void ActionUnhide::Undo() {
    Apply(true);
}

void ActionUnhide::Redo() {
    Apply(false);
}

void ActionUnhide::Apply(bool hide) {
    HideUnhideRecordedEntity(kind_, handle_, set_, hide);
    // Nothing is selected after either, through the document so the screen follows; the recorded
    // set stays SelObjects' members. Undo ends with handle 0 and a set's centre worked out; Redo
    // keeps the handle.
    Selection::Hold hold(Sel());
    Sel().Select(EntityNone, hide ? 0 : Sel().SelectedEntity(), &set_);
    if (hide && kind_ == EntityMultiple)
        Sel().WorldMoved(Selection::Moved::MembersAndCentre);
    hold.Follow();
}
