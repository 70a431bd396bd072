/*
 * Stores the selected points with their group and centre, then replays the logged turns on them in
 * either direction and refreshes the group.
 */
#include "undo/ActionRotateGrpPoints.h"

#include "scene/Document.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "scene/SelectionTransforms.h"
#include "undo/TransformReplay.h"
#include "undo/UndoHost.h"

void ActionRotateGrpPoints::SetRotatedPtsToCurrSelPts() {
    points_.Record(Sel().SelPtsArray(), Sel().NumOfSelPts());
    group_ = Sel().SelectedEntity();
    centre_ = Sel().SelPtsAvgCenter();
}

void ActionRotateGrpPoints::Undo() {
    // The pivot is the centre stored at recording, so selecting other points later does not move
    // it.
    log_.ReplayUndo([this](double angle, int32_t axis) {
        TurnPoints(points_.Slots(), points_.Count(), centre_, axis, angle);
    });
    RefreshEditedGroup(group_);
}

void ActionRotateGrpPoints::Redo() {
    log_.ReplayRedo([this](double angle, int32_t axis) {
        TurnPoints(points_.Slots(), points_.Count(), centre_, axis, angle);
    });
    RefreshEditedGroup(group_);
}
