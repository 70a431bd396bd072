#include "undo/ActionReplaceGrp.h"

#include "scene/BoundingBox.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionCentres.h"
#include "scene/SelectionState.h"
#include "scene/WeldedPoints.h"

void ActionReplaceGrp::SetGrpThatWasReplaced(int32_t group, int32_t father) {
    replaced_ = group;
    father_ = father;
    numOfSelPols_ = Doc().NumOfSelPols;
    numOfSelPts_ = Doc().NumOfSelPts;
    numOfSelPtsPols_ = Doc().NumOfSelPtsPols;
}

void ActionReplaceGrp::SetGrpReplacedWith(int32_t group) {
    replacing_ = group;
}

void ActionReplaceGrp::Undo() {
    Swap(replacing_, replaced_);
    loaded_.TakeOut();
    // The selection arrays still hold the replaced group's polygons and points.
    Doc().NumOfSelPols = numOfSelPols_;
    Doc().NumOfSelPts = numOfSelPts_;
    Doc().NumOfSelPtsPols = numOfSelPtsPols_;
    // The welded positions of the selected polygons, which the moves of the selection take.
    UpdateSelPolsRelatedPtsArray();
}

void ActionReplaceGrp::Redo() {
    loaded_.BringBack();
    Swap(replaced_, replacing_);
    Doc().NumOfSelPols = 0;
    Doc().NumOfSelPts = 0;
    Doc().NumOfSelPtsPols = 0;
    UpdateSelPolsRelatedPtsArray();
}

void ActionReplaceGrp::Swap(int32_t out, int32_t in) const {
    const int32_t outGroups[] = {out};
    const int32_t inGroups[] = {in};
    Doc().RemoveGroups(outGroups);
    Doc().AddGroups(inGroups, father_);
    // Selected through the document, so the trees, panels and menus follow the group put back.
    Doc().SetSelection(EntityGroup, in, nullptr, [in] {
        if (Doc().SelBoundingBox)
            Doc().SelBoundingBox->Initialize(in);
    });
    BuildGroupWeldedPoints(in);
}
