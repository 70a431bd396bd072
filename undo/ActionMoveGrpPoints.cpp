/*
 * Shifts the recorded points by the difference of the two centres instead of storing their
 * positions, so Undo and Redo must alternate or the shift adds up.
 */
#include "undo/ActionMoveGrpPoints.h"

#include "scene/Document.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "scene/SelectionTransforms.h"
#include "undo/TransformReplay.h"

void ActionMoveGrpPoints::SetMovedPtsToCurrSelPts() {
    points_.Record(Sel().SelPtsArray(), Sel().NumOfSelPts());
    group_ = Sel().SelectedEntity();
}

void ActionMoveGrpPoints::Undo() {
    Vector3D back{};
    // Swapping the ends reverses the move: from x 2 to x 5, this gives -3.
    VectorFromTo(toLoc_, frmLoc_, back);
    MovePoints(points_.Slots(), points_.Count(), back);
    Sel().WorldMoved(Selection::Moved::Points);
    RefreshEditedGroup(group_);
}

void ActionMoveGrpPoints::Redo() {
    Vector3D forth{};
    VectorFromTo(frmLoc_, toLoc_, forth);
    MovePoints(points_.Slots(), points_.Count(), forth);
    Sel().WorldMoved(Selection::Moved::Points);
    RefreshEditedGroup(group_);
}
