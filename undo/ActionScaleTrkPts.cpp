#include "undo/ActionScaleTrkPts.h"

#include "scene/SelectionState.h"
#include "scene/TrackSelection.h"

void ActionScaleTrkPts::SetScaledTrkPtsToCurrSelPts() {
    indexes_.Record(SelTrackPtsArray, NumOfSelTrackPts);
    track_ = SelectedEntity;
    centre_ = SelTrackPtsAvgCenter;
}
