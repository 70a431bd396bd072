#include "undo/ActionRotateGrpPols.h"

#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"

void ActionRotateGrpPols::SetRotatedWeldedPtsToCurrWeldedPts() {
    sets_.CopyCurrent();
    group_ = SelectedEntity;
    centre_ = SelPolsAvgCenter;
}
