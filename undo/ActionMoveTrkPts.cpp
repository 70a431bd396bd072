#include "undo/ActionMoveTrkPts.h"

#include "scene/SelectionState.h"
#include "scene/TrackSelection.h"

void ActionMoveTrkPts::SetMovedTrkPtsToCurrSelTrkPts() {
    indexes_.Record(SelTrackPtsArray, NumOfSelTrackPts);
    track_ = SelectedEntity;
}
