#include "undo/ActionReplaceGrp.h"

#include "scene/BoundingBox.h"
#include "scene/EntityType.h"
#include "scene/SceneHub.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "scene/WeldedPoints.h"
#include "undo/HierarchyHost.h"
#include "undo/UndoHost.h"

void ActionReplaceGrp::SetGrpThatWasReplaced(int32_t group, int32_t father) {
    replaced_ = group;
    father_ = father;
    numOfSelPols_ = NumOfSelPols;
    numOfSelPts_ = NumOfSelPts;
    numOfSelPtsPols_ = NumOfSelPtsPols;
}

void ActionReplaceGrp::SetGrpReplacedWith(int32_t group) {
    replacing_ = group;
}

void ActionReplaceGrp::Undo() {
    Swap(replacing_, replaced_);
    loaded_.TakeOut();
    // The selection arrays still hold the replaced group's polygons and points.
    NumOfSelPols = numOfSelPols_;
    NumOfSelPts = numOfSelPts_;
    NumOfSelPtsPols = numOfSelPtsPols_;
    // The welded positions of the selected polygons, which the moves of the selection take.
    RequireUndoHost().UpdateSelPolsRelatedPtsArray();
}

void ActionReplaceGrp::Redo() {
    loaded_.BringBack();
    Swap(replaced_, replacing_);
    NumOfSelPols = 0;
    NumOfSelPts = 0;
    NumOfSelPtsPols = 0;
    RequireUndoHost().UpdateSelPolsRelatedPtsArray();
}

void ActionReplaceGrp::Swap(int32_t out, int32_t in) const {
    HierarchyHost& host = RequireHierarchyHost();
    host.FakeDeleteGroup(out);
    host.UnDeleteGroup(in, father_);
    SelectedEntityType = EntityGroup;
    SelectedEntity = in;
    if (SelBoundingBox)
        SelBoundingBox->Initialize(in);
    GetSceneHub().PolygonCountsChanged.Emit();
    BuildGroupWeldedPoints(in);
}
