/*
 * Stores the selected points with their group and centre, and scales them about that centre by the
 * recorded factors or their inverse.
 */
#include "undo/ActionScaleGrpPoints.h"

#include "scene/Document.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "scene/SelectionTransforms.h"
#include "undo/TransformReplay.h"
#include "undo/UndoHost.h"

void ActionScaleGrpPoints::SetScaledPtsToCurrSelPts() {
    points_.Record(Sel().SelPtsArray(), Sel().NumOfSelPts());
    group_ = Sel().SelectedEntity();
    centre_ = Sel().SelPtsAvgCenter();
}

void ActionScaleGrpPoints::Undo() {
    // The centre stays put under the scaling, so a factor of 2 is taken back by 0.5 about the same
    // pivot.
    ScalePoints(points_.Slots(), points_.Count(), centre_, InverseFactors(scaleChng_));
    RefreshEditedGroup(group_);
}

void ActionScaleGrpPoints::Redo() {
    ScalePoints(points_.Slots(), points_.Count(), centre_, RedoFactors(scaleChng_));
    RefreshEditedGroup(group_);
}
