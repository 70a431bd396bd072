#include "undo/ActionSelectPols.h"

#include "scene/Document.h"
#include "scene/SceneHub.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionCentres.h"

void ActionSelectPols::SetOldSelPols(std::span<const int32_t> list, int32_t count) {
    old_.Record(list, count);
}

void ActionSelectPols::SetNewSelPols(std::span<const int32_t> list, int32_t count) {
    new_.Record(list, count);
}

void ActionSelectPols::Restore(const SelectionList& pols) {
    Doc().SelPolsArray.EnsureSlots(static_cast<std::size_t>(pols.Count()) + 1);
    Doc().NumOfSelPols = pols.WriteInto(Doc().SelPolsArray);
    UpdateSelPolsRelatedPtsArray();
    ComputeSelPolsAvgCenter();
    // The editor's texture points belong to the polygons selected before.
    GetSceneHub().TexturePointsDeselected.Emit();
    GetSceneHub().SelectedPolygonsChanged.Emit();
}
