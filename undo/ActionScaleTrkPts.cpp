#include "undo/ActionScaleTrkPts.h"

#include "scene/Document.h"
#include "scene/SelectionState.h"
#include "scene/SelectionTransforms.h"
#include "scene/TrackHelpers.h"
#include "undo/TransformReplay.h"
#include "undo/UndoHost.h"

void ActionScaleTrkPts::SetScaledTrkPtsToCurrSelPts() {
    indexes_.Record(Doc().SelTrackPtsArray(), Doc().NumOfSelTrackPts());
    track_ = Doc().SelectedEntity();
    centre_ = Doc().SelTrackPtsAvgCenter();
}

void ActionScaleTrkPts::Undo() {
    ScaleTrackPoints(track_, InverseFactors(scaleChng_), indexes_.Slots(), indexes_.Count(), centre_);
}

void ActionScaleTrkPts::Redo() {
    ScaleTrackPoints(track_, RedoFactors(scaleChng_), indexes_.Slots(), indexes_.Count(), centre_);
}
