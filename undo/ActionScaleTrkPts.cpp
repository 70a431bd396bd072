/*
 * Keeps the indexes of the selected track points, their track and their centre, for scaling both
 * ways.
 */
#include "undo/ActionScaleTrkPts.h"

#include "scene/Document.h"
#include "scene/SelectionState.h"
#include "scene/SelectionTransforms.h"
#include "scene/TrackHelpers.h"
#include "undo/TransformReplay.h"
#include "undo/UndoHost.h"

void ActionScaleTrkPts::SetScaledTrkPtsToCurrSelPts() {
    indexes_.Record(Sel().SelTrackPtsArray(), Sel().NumOfSelTrackPts());
    track_ = Sel().SelectedEntity();
    centre_ = Sel().SelTrackPtsAvgCenter();
}

// The same stored centre serves both directions, so the result does not depend on the points
// selected when this runs.
void ActionScaleTrkPts::Undo() {
    ScaleTrackPoints(track_, InverseFactors(scaleChng_), indexes_.Slots(), indexes_.Count(), centre_);
}

void ActionScaleTrkPts::Redo() {
    ScaleTrackPoints(track_, RedoFactors(scaleChng_), indexes_.Slots(), indexes_.Count(), centre_);
}
