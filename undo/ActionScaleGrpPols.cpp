#include "undo/ActionScaleGrpPols.h"

#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"

void ActionScaleGrpPols::SetScaledWeldedPtsToCurrWeldedPts() {
    sets_.CopyCurrent();
    group_ = SelectedEntity;
    centre_ = SelPolsAvgCenter;
}
