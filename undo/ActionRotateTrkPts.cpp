#include "undo/ActionRotateTrkPts.h"

#include "scene/SelectionState.h"
#include "scene/SelectionTransforms.h"
#include "scene/TrackHelpers.h"
#include "undo/TransformReplay.h"
#include "undo/UndoHost.h"

void ActionRotateTrkPts::SetRotatedTrkPtsToCurrSelTrkPts() {
    track_ = SelectedEntity;
}

// The points selected now, about their centre: the selection records put the selection of the
// rotation back before this record runs.
void ActionRotateTrkPts::Undo() {
    log_.ReplayUndo([this](double angle, int32_t axis) { RotateTrackPoints(track_, axis, angle); });
}

void ActionRotateTrkPts::Redo() {
    log_.ReplayRedo([this](double angle, int32_t axis) { RotateTrackPoints(track_, axis, angle); });
}
