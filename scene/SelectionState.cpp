/*
 * Copies multiple selections and compares them, so that callers can tell whether the current
 * selection differs from the previous one. The overloads without a document pass on the current
 * one. IsSelectionUnchanged compares kinds first, then either a single handle or, through
 * MultiSelEqual and SameMembers, the member lists.
 */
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

bool MultiSelEqual() {
    return MultiSelEqual(Doc());
}

bool MultiSelEqual(const Document& doc) {
    return SameMembers(doc.Sel().PrevSelObjects(), doc.Sel().SelObjects());
}

bool SameMembers(const MultipleSelection& prev, const MultipleSelection& curr) {
    // Matching counts are required before the loops below, which index both sets by curr's counts
    // and so stay within prev's members too.
    if (prev.TotalEntities() != curr.TotalEntities() || prev.NumOfCams() != curr.NumOfCams() ||
        prev.NumOfGrps() != curr.NumOfGrps() || prev.NumOfLights() != curr.NumOfLights() ||
        prev.NumOfTracks() != curr.NumOfTracks())
        return false;
    // Members are compared position by position, so cameras 3, 5 and cameras 5, 3 count as
    // different although they are the same set.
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
    return IsSelectionUnchanged(Doc());
}

bool IsSelectionUnchanged(const Document& doc) {
    // Handles are compared only between selections of the same kind; equal numbers under different
    // kinds do not make the selection unchanged.
    if (doc.Sel().SelectedEntityType() != doc.Sel().PrevSelectedEntityType())
        return false;
    // For a multiple selection the member lists decide, and the single selected handle is not
    // consulted.
    if (doc.Sel().SelectedEntityType() == EntityMultiple)
        return MultiSelEqual(doc);
    return doc.Sel().SelectedEntity() == doc.Sel().PrevSelectedEntity();
}
