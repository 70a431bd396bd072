/*
 * Keeps the welded vertex sets of the selected polygons with their group and centre, and replays
 * the logged turns on those sets.
 */
#include "undo/ActionRotateGrpPols.h"

#include "scene/Document.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "scene/SelectionTransforms.h"
#include "undo/TransformReplay.h"
#include "undo/UndoHost.h"

void ActionRotateGrpPols::SetRotatedWeldedPtsToCurrWeldedPts() {
    sets_.CopyCurrent();
    group_ = Sel().SelectedEntity();
    centre_ = Sel().SelPolsAvgCenter();
}

namespace {
// Sets are numbered from 1, so a count of 3 visits 1, 2 and 3. Each vertex is turned in place,
// with the direction already settled by the log's angle.
void TurnSets(const WeldedSetList& sets, const Vector3D& centre, int32_t axis, double angle) {
    for (int32_t i = 1; i <= sets.Count(); ++i)
        ReshapeWeldedSet(sets.Set(i), [&](Vector3D& p) { TurnAboutAxis(p, centre, axis, angle); });
}
} // namespace

void ActionRotateGrpPols::Undo() {
    log_.ReplayUndo([this](double angle, int32_t axis) { TurnSets(sets_, centre_, axis, angle); });
    RefreshEditedGroup(group_);
}

void ActionRotateGrpPols::Redo() {
    log_.ReplayRedo([this](double angle, int32_t axis) { TurnSets(sets_, centre_, axis, angle); });
    RefreshEditedGroup(group_);
}
