/*
 * Records the polygon selection before and after a change and puts one side back as the current
 * selection.
 */
#include "undo/ActionSelectPols.h"

#include "scene/Document.h"
#include "scene/SceneHub.h"
#include "scene/SelectionArrays.h"

void ActionSelectPols::SetOldSelPols(std::span<const int32_t> list, int32_t count) {
    old_.Record(list, count);
}

void ActionSelectPols::SetNewSelPols(std::span<const int32_t> list, int32_t count) {
    new_.Record(list, count);
}

void ActionSelectPols::Restore(const SelectionList& pols) {
    // The editor's texture points belong to the polygons selected before.
    Sel().SetSelectedPolygons(pols.Entries(), Selection::PartNotice::Quiet);
    // Both signals go out after the selection is replaced, so their listeners already find the
    // restored polygons.
    SceneHub& hub = GetSceneHub();
    hub.TexturePointsDeselected.Emit();
    hub.SelectedPolygonsChanged.Emit();
}
