/*
 * Hides or shows a recorded entity by its kind, and fills the sets that the hiding records work
 * on. A multiple selection is handled through its set and ignores the handle; the single kinds use
 * the handle and ignore the set.
 */
#include "undo/HiddenSets.h"

#include "app/MsgBox.h"
#include "engine/Qor.h"
#include "math/AppError.h"
#include "scene/EntityType.h"
#include "scene/HiddenEntities.h"
#include "scene/MultipleSelection.h"
#include "scene/SelectionState.h"

void HideUnhideRecordedEntity(int32_t kind, int32_t handle, const MultipleSelection& set, bool hide) {
    switch (kind) {
    case EntityGroup:
        HideUnhideGroup(handle, hide);
        break;
    case EntityCamera:
        HideUnhideCamera(handle, hide);
        break;
    case EntityLight:
        HideUnhideLight(handle, hide);
        break;
    case EntityMultiple:
        HideUnhideMultiple(set, hide);
        break;
    default:
        break;
    }
}

void CopyRecordedSet(MultipleSelection& destination, int32_t kind, const MultipleSelection* set) {
    // Tested before the pointer, so a null set is accepted for the other kinds, and destination
    // then keeps what it held.
    if (kind != EntityMultiple)
        return;
    if (!set) {
        MsgBox(QStringLiteral("MultipleObjs cannot be nothing!"), vbOKOnly);
        throw AppError(errInvalidArgument, QStringLiteral("Object variable not set"));
    }
    CopyMultipleSelection(destination, *set);
}

// Adds to what set already holds without emptying it, so a caller that wants these cameras alone
// must pass an empty set.
void AddSavedCameras(MultipleSelection& set, bool hidden) {
    for (int32_t c = QOR_camera_get_first_camera(); c != 0; c = QOR_camera_get_next_camera(c))
        if (QOR_camera_get_save_flag(c) == 1 && IsCamHidden(c) == hidden)
            set.AddCamHandles(c);
}

void AddSavedLights(MultipleSelection& set, bool hidden) {
    for (int32_t l = QOR_light_get_first_light(); l != 0; l = QOR_light_get_next_light(l))
        if (QOR_light_get_save_flag(l) == 1 && IsLightHidden(l) == hidden)
            set.AddLightHandles(l);
}
