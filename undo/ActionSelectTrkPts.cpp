#include "undo/ActionSelectTrkPts.h"

#include "scene/Document.h"
#include "undo/UndoHost.h"

void ActionSelectTrkPts::SetOldSelTrkPts(std::span<const int32_t> list, int32_t count) {
    old_.Record(list, count);
}

void ActionSelectTrkPts::SetNewSelTrkPts(std::span<const int32_t> list, int32_t count) {
    new_.Record(list, count);
}

void ActionSelectTrkPts::Restore(const SelectionList& pts) {
    UndoHost& host = RequireUndoHost();
    // The track-point list is kept exactly as long as its selection.
    Doc().SelTrackPtsArray.resize(static_cast<size_t>(pts.Count()) + 1);
    Doc().NumOfSelTrackPts = pts.WriteInto(Doc().SelTrackPtsArray);
    host.ComputeSelTrackPtsAvgCenter();
}
