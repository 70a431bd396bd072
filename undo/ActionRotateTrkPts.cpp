/*
 * Keeps the indexes of the selected track points, their track and their centre, and replays the
 * logged turns on them.
 */
#include "undo/ActionRotateTrkPts.h"

#include "scene/Document.h"
#include "scene/SelectionState.h"
#include "scene/TrackHelpers.h"

void ActionRotateTrkPts::SetRotatedTrkPtsToCurrSelTrkPts() {
    indexes_.Record(Sel().SelTrackPtsArray(), Sel().NumOfSelTrackPts());
    track_ = Sel().SelectedEntity();
    centre_ = Sel().SelTrackPtsAvgCenter();
}

// Shared by both directions: whether a turn goes back or forward depends only on the angle and
// axis the log passes.
void ActionRotateTrkPts::Turn(double angle, int32_t axis) const {
    RotateTrackPointsAbout(track_, axis, angle, indexes_.Slots(), indexes_.Count(), centre_);
}

void ActionRotateTrkPts::Undo() {
    log_.ReplayUndo([this](double angle, int32_t axis) { Turn(angle, axis); });
}

void ActionRotateTrkPts::Redo() {
    log_.ReplayRedo([this](double angle, int32_t axis) { Turn(angle, axis); });
}
