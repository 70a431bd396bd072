/*
 * Shifts the recorded welded sets by a displacement worked out once, when the end location is set.
 * Undo and Redo then share the same refresh.
 */
#include "undo/ActionMoveGrpPols.h"

#include "scene/Document.h"
#include "scene/SelectionState.h"
#include "scene/SelectionTransforms.h"
#include "undo/TransformReplay.h"

void ActionMoveGrpPols::SetToLoc(const Vector3D& loc) {
    toLoc_ = loc;
    VectorFromTo(frmLoc_, toLoc_, displacement_);
}

namespace {
void MoveSets(const WeldedSetList& sets, const Vector3D& offset) {
    for (int32_t i = 1; i <= sets.Count(); ++i)
        ReshapeWeldedSet(sets.Set(i), [&](Vector3D& p) { AddToVector(p, offset); });
}
} // namespace

void ActionMoveGrpPols::Undo() {
    // Negated in a copy, so the member keeps its sign for the next Redo: 3 becomes -3 here only.
    Vector3D back = displacement_;
    for (double& v : back)
        v = -v;
    MoveSets(sets_, back);
    Refresh();
}

void ActionMoveGrpPols::Redo() {
    MoveSets(sets_, displacement_);
    Refresh();
}

void ActionMoveGrpPols::Refresh() {
    // The group selected now: the record keeps none of its own.
    Sel().WorldMoved(Selection::Moved::Polygons);
    RefreshEditedGroup(Sel().SelectedEntity());
}
