#include "scene/SelectionState.h"

#include "scene/EntityType.h"
#include "scene/MultipleSelection.h"

int32_t SelectedEntityType = EntityNone;
int32_t SelectedEntity = 0;
int32_t PrevSelectedEntityType = EntityNone;
int32_t PrevSelectedEntity = 0;

void CopyMultipleSelection(MultipleSelection& destination, const MultipleSelection& source) {
    destination.Reset();
    // Reading the counts after the reset makes a copy onto itself an emptying, as callers expect.
    for (int32_t i = 1; i <= source.NumOfCams(); ++i)
        destination.AddCamHandles(source.GetCam(i));
    for (int32_t i = 1; i <= source.NumOfGrps(); ++i)
        destination.AddGrpHandles(source.GetGrp(i));
    for (int32_t i = 1; i <= source.NumOfLights(); ++i)
        destination.AddLightHandles(source.GetLight(i));
    for (int32_t i = 1; i <= source.NumOfTracks(); ++i)
        destination.AddTrackHandles(source.GetTrack(i));
}

void CopySelObjectsToPrev() {
    CopyMultipleSelection(*PrevSelObjects, *SelObjects);
}

void SetPrevSelEntityToCurrSelEntity() {
    PrevSelectedEntityType = SelectedEntityType;
    PrevSelectedEntity = SelectedEntity;
    if (SelectedEntityType == EntityMultiple)
        CopyMultipleSelection(*PrevSelObjects, *SelObjects);
}

void SetCurrSelEntityToPrevSelEntity() {
    SelectedEntityType = PrevSelectedEntityType;
    SelectedEntity = PrevSelectedEntity;
    if (PrevSelectedEntityType == EntityMultiple)
        CopyMultipleSelection(*SelObjects, *PrevSelObjects);
}

bool MultiSelEqual() {
    const MultipleSelection& prev = *PrevSelObjects;
    const MultipleSelection& curr = *SelObjects;
    if (prev.TotalEntities() != curr.TotalEntities() || prev.NumOfCams() != curr.NumOfCams() ||
        prev.NumOfGrps() != curr.NumOfGrps() || prev.NumOfLights() != curr.NumOfLights() ||
        prev.NumOfTracks() != curr.NumOfTracks())
        return false;
    for (int32_t i = 1; i <= curr.NumOfCams(); ++i)
        if (prev.GetCam(i) != curr.GetCam(i))
            return false;
    for (int32_t i = 1; i <= curr.NumOfGrps(); ++i)
        if (prev.GetGrp(i) != curr.GetGrp(i))
            return false;
    for (int32_t i = 1; i <= curr.NumOfLights(); ++i)
        if (prev.GetLight(i) != curr.GetLight(i))
            return false;
    for (int32_t i = 1; i <= curr.NumOfTracks(); ++i)
        if (prev.GetTrack(i) != curr.GetTrack(i))
            return false;
    return true;
}

bool IsSelectionUnchanged() {
    if (SelectedEntityType != PrevSelectedEntityType)
        return false;
    if (SelectedEntityType == EntityMultiple)
        return MultiSelEqual();
    return SelectedEntity == PrevSelectedEntity;
}
