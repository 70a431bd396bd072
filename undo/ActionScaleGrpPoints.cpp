#include "undo/ActionScaleGrpPoints.h"

#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"

void ActionScaleGrpPoints::SetScaledPtsToCurrSelPts() {
    points_.Record(SelPtsArray, NumOfSelPts);
    group_ = SelectedEntity;
    centre_ = SelPtsAvgCenter;
}
