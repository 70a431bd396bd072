#include "undo/ActionRotateGrpPoints.h"

#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"

void ActionRotateGrpPoints::SetRotatedPtsToCurrSelPts() {
    points_.Record(SelPtsArray, NumOfSelPts);
    group_ = SelectedEntity;
    centre_ = SelPtsAvgCenter;
}
