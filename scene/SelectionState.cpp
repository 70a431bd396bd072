#include "scene/SelectionState.h"

#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/MultipleSelection.h"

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
    CopyMultipleSelection(*Doc().PrevSelObjects, *Doc().SelObjects);
}

void SetPrevSelEntityToCurrSelEntity() {
    Doc().PrevSelectedEntityType = Doc().SelectedEntityType;
    Doc().PrevSelectedEntity = Doc().SelectedEntity;
    if (Doc().SelectedEntityType == EntityMultiple)
        CopyMultipleSelection(*Doc().PrevSelObjects, *Doc().SelObjects);
}

void SetCurrSelEntityToPrevSelEntity() {
    Doc().SelectedEntityType = Doc().PrevSelectedEntityType;
    Doc().SelectedEntity = Doc().PrevSelectedEntity;
    if (Doc().PrevSelectedEntityType == EntityMultiple)
        CopyMultipleSelection(*Doc().SelObjects, *Doc().PrevSelObjects);
}

bool MultiSelEqual() {
    const MultipleSelection& prev = *Doc().PrevSelObjects;
    const MultipleSelection& curr = *Doc().SelObjects;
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
    if (Doc().SelectedEntityType != Doc().PrevSelectedEntityType)
        return false;
    if (Doc().SelectedEntityType == EntityMultiple)
        return MultiSelEqual();
    return Doc().SelectedEntity == Doc().PrevSelectedEntity;
}
