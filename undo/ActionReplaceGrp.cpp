#include "undo/ActionReplaceGrp.h"

#include "scene/BoundingBox.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "undo/ReplacedGroup.h"

void ActionReplaceGrp::SetGrpThatWasReplaced(int32_t group, int32_t father) {
    replaced_ = group;
    father_ = father;
    pols_.Record(Sel().SelPolsArray(), Sel().NumOfSelPols());
    pts_.Record(Sel().SelPtsArray(), Sel().NumOfSelPts());
}

void ActionReplaceGrp::SetGrpReplacedWith(int32_t group) {
    replacing_ = group;
}

void ActionReplaceGrp::Undo() {
    Swap(replacing_, replaced_, replacedHidden_);
    loaded_.TakeOut();
    // The group's selection notices went with it being selected again.
    Sel().SetSelectedPoints(pts_.Entries());
    Sel().SetSelectedPolygons(pols_.Entries(), Selection::PartNotice::Quiet);
}

void ActionReplaceGrp::Redo() {
    loaded_.BringBack();
    Swap(replaced_, replacing_, false);
    Sel().ClearSelectedParts(Selection::PartNotice::Quiet);
}

void ActionReplaceGrp::Swap(int32_t out, int32_t in, bool hideIn) const {
    const int32_t outGroups[] = {out};
    Doc().RemoveGroups(outGroups);
    PutBackReplacedGroup({in, father_, hideIn});
    // Selected through the document, so the trees, panels and menus follow the group put back.
    Sel().SelectKeepingPrevious(EntityGroup, in);
}
