/*
 * Keeps the welded vertex sets of the selected polygons with their group and centre, and scales
 * the sets by the recorded factors or their inverse.
 */
#include "undo/ActionScaleGrpPols.h"

#include "scene/Document.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "scene/SelectionTransforms.h"
#include "undo/TransformReplay.h"
#include "undo/UndoHost.h"

void ActionScaleGrpPols::SetScaledWeldedPtsToCurrWeldedPts() {
    sets_.CopyCurrent();
    group_ = Sel().SelectedEntity();
    centre_ = Sel().SelPolsAvgCenter();
}

namespace {
// Set numbers run from 1 to Count() inclusive. All sets share one pivot, so the polygons scale as
// a whole and not each about its own middle.
void ScaleSets(const WeldedSetList& sets, const Vector3D& centre, const Vector3D& factors) {
    for (int32_t i = 1; i <= sets.Count(); ++i)
        ReshapeWeldedSet(sets.Set(i), [&](Vector3D& p) { p = ScaledAbout(p, centre, factors); });
}
} // namespace

void ActionScaleGrpPols::Undo() {
    ScaleSets(sets_, centre_, InverseFactors(scaleChng_));
    RefreshEditedGroup(group_);
}

void ActionScaleGrpPols::Redo() {
    ScaleSets(sets_, centre_, RedoFactors(scaleChng_));
    RefreshEditedGroup(group_);
}
