#include "undo/ActionRotate.h"

#include "scene/EntityType.h"
#include "scene/SelectionArrays.h"
#include "scene/TrackSelection.h"

void ActionRotate::SetRotatedEntity(int32_t kind, int32_t handle) {
    RecordEntity(kind, handle);
    if (kind == EntityMultiple)
        centre_ = SelObjsAvgCenter;
    else if (kind == EntityTrack)
        centre_ = TrackCenter;
}
