#include "undo/ActionSelectPts.h"

#include "scene/Document.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionCentres.h"

void ActionSelectPts::SetOldSelPts(std::span<const int32_t> list, int32_t count) {
    old_.Record(list, count);
}

void ActionSelectPts::SetNewSelPts(std::span<const int32_t> list, int32_t count) {
    new_.Record(list, count);
}

void ActionSelectPts::Restore(const SelectionList& pts) {
    Doc().SelPtsArray.EnsureSlots(static_cast<std::size_t>(pts.Count()) + 1);
    Doc().NumOfSelPts = pts.WriteInto(Doc().SelPtsArray);
    ComputeSelPtsAvgCenter();
}
