#include "undo/ActionMoveGrpPoints.h"

#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"

void ActionMoveGrpPoints::SetMovedPtsToCurrSelPts() {
    points_.Record(SelPtsArray, NumOfSelPts);
    group_ = SelectedEntity;
}
