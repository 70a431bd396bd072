/*
 * Stores which entity a transform record acts on and, for a multiple selection, fills members_
 * from the document's selection at that moment.
 */
#include "undo/EntityTransformRecord.h"

#include "scene/Document.h"
#include "scene/EntityType.h"

void EntityTransformRecord::RecordEntity(int32_t kind, int32_t handle) {
    kind_ = kind;
    entity_ = handle;
    if (kind == EntityMultiple)
        CopySelObjectsToRecord();
}

void EntityTransformRecord::CopySelObjectsToRecord() {
    // Emptied first, so a second recording does not add to the members of the former one.
    members_.Reset();
    const MultipleSelection& set = Sel().SelObjects();
    for (int32_t i = 1; i <= set.NumOfCams(); ++i)
        members_.AddCamHandles(set.GetCam(i));
    for (int32_t i = 1; i <= set.NumOfGrps(); ++i)
        members_.AddGrpHandles(set.GetGrp(i));
    for (int32_t i = 1; i <= set.NumOfLights(); ++i)
        members_.AddLightHandles(set.GetLight(i));
}
