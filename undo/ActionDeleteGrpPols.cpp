/*
 * Takes a recorded set of polygons out of the world and back, together with the part selection
 * that belongs to each side. UndoneFlag tells which side is in force, and Release goes by it.
 */
#include "undo/ActionDeleteGrpPols.h"

#include "scene/Document.h"
#include "scene/SceneHub.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "scene/WorkspaceEditMode.h"

Selection::PartNotice PolygonChangeNotice() {
    // The polygon panel shows the selection as the record left it, not the one before.
    return GetWorkspaceEditMode().PolygonMode() ? Selection::PartNotice::Tell : Selection::PartNotice::Quiet;
}

void ActionDeleteGrpPols::SetDeletedPols(std::span<const int32_t> list, int32_t count) {
    pols_.Record(list, count);
    // Computed from the recorded slots, so that slot i of places_ belongs to slot i of pols_, as
    // Undo needs.
    places_ = PolygonPlaces(pols_.Slots(), pols_.Count());
    group_ = Sel().SelectedEntity();
    pts_.Record(Sel().SelPtsArray(), Sel().NumOfSelPts());
}

void ActionDeleteGrpPols::Undo() {
    UnDeletePolsInPlace(Doc(), pols_.Slots(), pols_.Count(), places_);
    const Selection::PartNotice notice = PolygonChangeNotice();
    Sel().SetSelectedPoints(pts_.Entries());
    // The notice goes with this second call, when the points are back already.
    Sel().SetSelectedPolygons(pols_.Entries(), notice);
    UndoneFlag = true;
}

void ActionDeleteGrpPols::Redo() {
    FakeDeletePols(Doc(), pols_.Slots(), pols_.Count());
    Sel().ClearSelectedParts(PolygonChangeNotice());
    UndoneFlag = false;
}

void ActionDeleteGrpPols::Release() {
    if (!UndoneFlag)
        DeletePolsPermanently(pols_.Slots(), pols_.Count());
}
