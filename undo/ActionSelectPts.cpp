/*
 * Records the point selection before and after a change; restoring one side hands its entries to
 * the selection as a whole.
 */
#include "undo/ActionSelectPts.h"

#include "scene/Document.h"
#include "scene/SelectionArrays.h"

void ActionSelectPts::SetOldSelPts(std::span<const int32_t> list, int32_t count) {
    old_.Record(list, count);
}

void ActionSelectPts::SetNewSelPts(std::span<const int32_t> list, int32_t count) {
    new_.Record(list, count);
}

void ActionSelectPts::Restore(const SelectionList& pts) {
    Sel().SetSelectedPoints(pts.Entries());
}
