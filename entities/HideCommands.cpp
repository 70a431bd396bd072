/*
 * Carries out the hide and unhide commands in a fixed order: an undo entry is built and pushed,
 * the hidden marks are changed, and then the selection is cleared or refreshed where the command
 * calls for it. A record that needs the selection must be filled first, because it reads the live
 * one, which the closing step replaces. The marks themselves are changed by the HideUnhide
 * functions, whose last argument is true to hide and false to show.
 */
#include "entities/HideCommands.h"

#include "scene/BoundingBox.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/HiddenEntities.h"
#include "scene/MultipleSelection.h"
#include "scene/SelectionState.h"
#include "undo/ActionHide.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "undo/ActionUnhide.h"
#include "undo/HiddenSets.h"

namespace {

// The current selection's members, for the recorders (which copy them for kind 6 only).
const MultipleSelection* SelSet() {
    return &Sel().SelObjects();
}

// One entry of code 29 (30), its record filled by fill, pushed before anything changes.
template <class Fill> void PushHideEntry(Fill&& fill) {
    // fill runs at once, before the entry is handed to the stack, so the callers' lambdas may
    // capture their arguments by reference.
    auto entry = NewUndoEntry(ActionCode::HideSel);
    fill(*entry->Record<ActionHide>());
    PushUndoEntry(std::move(entry));
}

template <class Fill> void PushUnhideEntry(Fill&& fill) {
    auto entry = NewUndoEntry(ActionCode::UnHideSel);
    fill(*entry->Record<ActionUnhide>());
    PushUndoEntry(std::move(entry));
}

// A pop-up item's Hide of one entity: the entity, and the selection of now to come back on Undo.
void PushHideOne(int32_t kind, int32_t handle) {
    PushHideEntry([&](ActionHide& record) {
        // A single entity has no member set, hence the null; the selection saved next may be a
        // multiple one and so brings its set along.
        record.SetEntityHidden(kind, handle, nullptr);
        record.SetEntitySelBeforeHide(Sel().SelectedEntityType(), Sel().SelectedEntity(), SelSet());
    });
}

// Records no selection, unlike PushHideOne, because showing one entity leaves the selection as it
// is.
void PushUnhideOne(int32_t kind, int32_t handle) {
    PushUnhideEntry([&](ActionUnhide& record) { record.SetEntityUnHidden(kind, handle, nullptr); });
}

} // namespace

void ThingsToDoAfterHiding() {
    // Through the document, so the trees, status bar and menus let go of what was selected.
    Sel().Select(EntityNone, Sel().SelectedEntity());
}

void HideSelected() {
    PushHideEntry([](ActionHide& record) {
        record.SetEntityHidden(Sel().SelectedEntityType(), Sel().SelectedEntity(), SelSet());
        record.SetEntitySelBeforeHide(Sel().SelectedEntityType(), Sel().SelectedEntity(), SelSet());
    });
    HideUnhideRecordedEntity(Sel().SelectedEntityType(), Sel().SelectedEntity(), Sel().SelObjects(), true);
    ThingsToDoAfterHiding();
}

void HideUnselected() {
    PushHideEntry([](ActionHide& record) {
        // The same selection is recorded for before and after, because this command does not
        // change it.
        record.SetEntitySelBeforeHide(Sel().SelectedEntityType(), Sel().SelectedEntity(), SelSet());
        record.SetEntitySelAfterHide(Sel().SelectedEntityType(), Sel().SelectedEntity(), SelSet());
        record.HidingUnselected();
    });
    // Everything is hidden first and the selection shown afterwards; the other way round, these
    // calls would hide the selection again. With groups A and B in the world and A selected, both
    // are hidden here and A is shown below.
    HideUnhideAllGroups(true);
    HideUnhideAllCamera(true);
    HideUnhideAllLight(true);
    switch (Sel().SelectedEntityType()) {
    case EntityGroup:
        HideUnhideGroup(Sel().SelectedEntity(), false);
        // The bulk call hid the fathers and sub groups too, so the hierarchy is shown again in
        // both directions from the selected group.
        UnhideGroupParents(Sel().SelectedEntity());
        UnhideGroupChilds(Sel().SelectedEntity());
        break;
    case EntityCamera:
        HideUnhideCamera(Sel().SelectedEntity(), false);
        break;
    case EntityLight:
        HideUnhideLight(Sel().SelectedEntity(), false);
        break;
    case EntityMultiple: {
        const MultipleSelection& set = Sel().SelObjects();
        // Members are numbered from 1, so these loops run up to and including the count, which is
        // read once at the start.
        for (int32_t i = 1, n = set.NumOfCams(); i <= n; ++i)
            HideUnhideCamera(set.GetCam(i), false);
        for (int32_t i = 1, n = set.NumOfGrps(); i <= n; ++i) {
            HideUnhideGroup(set.GetGrp(i), false);
            UnhideGroupChilds(set.GetGrp(i));
        }
        for (int32_t i = 1, n = set.NumOfLights(); i <= n; ++i)
            HideUnhideLight(set.GetLight(i), false);
        break;
    }
    // With a track, a background or nothing selected there is nothing to show again, and all
    // groups, cameras and lights stay hidden.
    default:
        break;
    }
}

void UnhideAll() {
    PushUnhideEntry([](ActionUnhide& record) { record.UnHidingAllObjects(); });
    HideUnhideAllCamera(false);
    HideUnhideAllGroups(false);
    HideUnhideAllLight(false);
    Sel().Select(EntityNone, Sel().SelectedEntity());
}

void HideGroup(int32_t group) {
    PushHideOne(EntityGroup, group);
    HideUnhideGroup(group, true);
    ThingsToDoAfterHiding();
}

void UnhideGroup(int32_t group) {
    PushUnhideOne(EntityGroup, group);
    HideUnhideGroup(group, false);
    Sel().WorldMoved(Selection::Moved::GroupParts);
}

void HideCamera(int32_t camera) {
    PushHideOne(EntityCamera, camera);
    HideUnhideCamera(camera, true);
    ThingsToDoAfterHiding();
}

void UnhideCamera(int32_t camera) {
    PushUnhideOne(EntityCamera, camera);
    HideUnhideCamera(camera, false);
}

void HideLight(int32_t light) {
    PushHideOne(EntityLight, light);
    HideUnhideLight(light, true);
    ThingsToDoAfterHiding();
}

void UnhideLight(int32_t light) {
    PushUnhideOne(EntityLight, light);
    HideUnhideLight(light, false);
}

void HideAllCameras() {
    // No selection is recorded and no closing step follows, since the selection stays; HideCamera,
    // by contrast, saves it and clears it.
    PushHideEntry([](ActionHide& record) { record.HidingAllCamerasInScene(); });
    HideUnhideAllCamera(true);
}

void ShowAllCameras() {
    PushUnhideEntry([](ActionUnhide& record) { record.UnHidingAllCamerasInScene(); });
    HideUnhideAllCamera(false);
}

void HideAllLights() {
    PushHideEntry([](ActionHide& record) { record.HidingAllLightsInScene(); });
    HideUnhideAllLight(true);
}

void ShowAllLights() {
    PushUnhideEntry([](ActionUnhide& record) { record.UnHidingAllLightsInScene(); });
    HideUnhideAllLight(false);
}
