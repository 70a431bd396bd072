#include "undo/ActionDeleteGrpPols.h"

#include "scene/Document.h"
#include "scene/SceneHub.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionCentres.h"
#include "scene/SelectionState.h"
#include "scene/WeldedPoints.h"
#include "scene/WorkspaceEditMode.h"

void RefreshAfterPolygonChange(int32_t group) {
    const WorkspaceEditMode mode = GetWorkspaceEditMode();
    if (mode.PolygonMode()) {
        BuildGroupWeldedPoints(group);
        UpdateSelPolsRelatedPtsArray();
        ComputeSelPolsAvgCenter();
        // The polygon panel shows the selection as the record left it, not the one before.
        GetSceneHub().SelectedPolygonsChanged.Emit();
    } else if (mode.PointMode()) {
        ComputeSelPtsAvgCenter();
    }
}

void ActionDeleteGrpPols::SetDeletedPols(std::span<const int32_t> list, int32_t count) {
    pols_.Record(list, count);
    places_ = PolygonPlaces(pols_.Slots(), pols_.Count());
    group_ = Doc().SelectedEntity();
    pts_.Record(Doc().SelPtsArray, Doc().NumOfSelPts);
}

void ActionDeleteGrpPols::RetrieveDeletedPols(std::vector<int32_t>& list, int32_t& count) const {
    count = pols_.Count();
    list.assign(pols_.Slots().begin(), pols_.Slots().end());
}

void ActionDeleteGrpPols::Undo() {
    UnDeletePolsInPlace(Doc(), pols_.Slots(), pols_.Count(), places_);
    Doc().SelPolsArray.EnsureSlots(static_cast<size_t>(pols_.Count()) + 1);
    Doc().NumOfSelPols = pols_.WriteInto(Doc().SelPolsArray);
    Doc().SelPtsArray.EnsureSlots(static_cast<size_t>(pts_.Count()) + 1);
    Doc().NumOfSelPts = pts_.WriteInto(Doc().SelPtsArray);
    RefreshAfterPolygonChange(group_);
    UndoneFlag = true;
}

void ActionDeleteGrpPols::Redo() {
    FakeDeletePols(Doc(), pols_.Slots(), pols_.Count());
    Doc().NumOfSelPols = 0;
    Doc().NumOfSelPts = 0;
    Doc().NumOfSelPtsPols = 0;
    Doc().NumOfSelPolsRelatedPts = 0;
    RefreshAfterPolygonChange(group_);
    UndoneFlag = false;
}

void ActionDeleteGrpPols::Release() {
    if (!UndoneFlag)
        DeletePolsPermanently(pols_.Slots(), pols_.Count());
}
