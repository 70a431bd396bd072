/*
 * Records the track point selection before and after a change, and gives the chosen side back to
 * the selection.
 */
#include "undo/ActionSelectTrkPts.h"

#include "scene/Document.h"

void ActionSelectTrkPts::SetOldSelTrkPts(std::span<const int32_t> list, int32_t count) {
    old_.Record(list, count);
}

void ActionSelectTrkPts::SetNewSelTrkPts(std::span<const int32_t> list, int32_t count) {
    new_.Record(list, count);
}

void ActionSelectTrkPts::Restore(const SelectionList& pts) {
    Sel().SetSelectedTrackPoints(pts.Entries());
}
