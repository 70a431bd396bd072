/*
 * Hands the same recorded slots and count to the delete and undelete helpers, each step flipping
 * UndoneFlag, which tells Release whether the polygons are still out of the world.
 */
#include "undo/ActionAddPols.h"

#include "scene/Document.h"
#include "scene/PolygonDelete.h"
#include "scene/SelectionState.h"
#include "undo/UndoHost.h"

void ActionAddPols::SetAddedPols(std::span<const int32_t> list, int32_t count) {
    pols_.Record(list, count);
    group_ = Sel().SelectedEntity();
}

void ActionAddPols::RetrieveAddedPols(std::vector<int32_t>& list, int32_t& count) const {
    count = pols_.Count();
    list.assign(pols_.Slots().begin(), pols_.Slots().end());
}

void ActionAddPols::Undo() {
    FakeDeletePols(Doc(), pols_.Slots(), pols_.Count());
    UndoneFlag = true;
}

void ActionAddPols::Redo() {
    UnDeletePols(Doc(), pols_.Slots(), pols_.Count(), group_);
    UndoneFlag = false;
}

void ActionAddPols::Release() {
    // After a Redo the polygons belong to the world again, so releasing the record must leave them
    // alone.
    if (UndoneFlag)
        DeletePolsPermanently(pols_.Slots(), pols_.Count());
}
