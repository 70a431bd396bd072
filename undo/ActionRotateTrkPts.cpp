#include "undo/ActionRotateTrkPts.h"

#include "scene/SelectionState.h"

void ActionRotateTrkPts::SetRotatedTrkPtsToCurrSelTrkPts() {
    track_ = SelectedEntity;
}
