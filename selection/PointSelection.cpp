// Point selection. Each rectangle walks the group's polygons and their points once, projecting
// every point; membership while adding and the removals go through a hash set of the handles
// beside the ordered list, so a rectangle over many points costs one pass over the list.
#include "selection/PointSelection.h"

#include "app/AppWideValues.h"
#include "app/AsyncKeyState.h"
#include "app/ErrorHandling.h"
#include "engine/Qor.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/SceneHub.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionCentres.h"
#include "scene/SelectionState.h"
#include "scene/WorkspaceEditMode.h"
#include "selection/SelectionHost.h"
#include "selection/SelectionScan.h"
#include "selection/SubObjectDelete.h"
#include "undo/ActionUndoRedo.h"
#include "undo/SelectionUndo.h"

#include <unordered_set>

namespace {

const QString kForm = QStringLiteral("Form1");

// Calls found(point) for every point of the selected group inside the rectangle.
template <class Found> void ScanPoints(const SelectionCorners& r, bool ignoreBackFaced, Found&& found) {
    const Vector3D eye = CurrentCameraLocation();
    const int32_t g = Doc().SelectedEntity();
    for (int32_t p = QOR_group_get_first_polygon(g); p != 0; p = QOR_group_get_next_polygon(g, p)) {
        if (ignoreBackFaced && FacesAway(p, eye))
            continue;
        for (int32_t q = QOR_polygon_get_first_point(p); q != 0; q = QOR_point_get_next_point(q))
            if (PointInRect(q, r))
                found(q);
    }
}

void FreshSelection(const SelectionCorners& r, bool ignoreBackFaced) {
    TraceFailuresOf(kForm, "FreshSelection", [&] {
        Doc().NumOfSelPts = 0;
        ScanPoints(r, ignoreBackFaced, [](int32_t q) { Doc().SelPtsArray.Append(Doc().NumOfSelPts, q); });
    });
}

void AddToSelection(const SelectionCorners& r, bool ignoreBackFaced) {
    TraceFailuresOf(kForm, "AddToSelection", [&] {
        std::unordered_set<int32_t> selected = Doc().SelPtsArray.EntrySet(Doc().NumOfSelPts);
        ScanPoints(r, ignoreBackFaced, [&](int32_t q) {
            if (selected.insert(q).second)
                Doc().SelPtsArray.Append(Doc().NumOfSelPts, q);
        });
    });
}

void RemoveFromSelection(const SelectionCorners& r, bool ignoreBackFaced) {
    TraceFailuresOf(kForm, "RemoveFromSelection", [&] {
        std::unordered_set<int32_t> inside;
        ScanPoints(r, ignoreBackFaced, [&](int32_t q) { inside.insert(q); });
        Doc().NumOfSelPts = Doc().SelPtsArray.RemoveEntries(Doc().NumOfSelPts, inside);
    });
}

} // namespace

void SelectMultiplePoints(const SelectionCorners& corners) {
    TraceFailuresOf(kForm, "SelectMultiplePoints", [&] {
        const WorkspaceEditMode mode = GetWorkspaceEditMode();
        if (ToolMode != 0 || !mode.PointMode() || Doc().SelectedEntityType() != EntityGroup)
            return;
        auto entry = BeginPtsSelectionChange();
        const SelectionCorners r = WidenedForPointPick(corners);
        if (GetAsyncKeyState(vkControl) < 0)
            AddToSelection(r, mode.IgnoreBackFacedForPtSel);
        else if (GetAsyncKeyState(vkShift) < 0)
            RemoveFromSelection(r, mode.IgnoreBackFacedForPtSel);
        else
            FreshSelection(r, mode.IgnoreBackFacedForPtSel);
        UpdateSelPtsPolArray();
        ComputeSelPtsAvgCenter();
        EndSelectionChange(std::move(entry));
    });
}

void UpdateSelPtsPolArray() {
    TraceFailuresOf(kForm, "UpdateSelPtsPolArray", [] {
        Doc().NumOfSelPtsPols = 0;
        if (Doc().NumOfSelPts == 0)
            return;
        const std::unordered_set<int32_t> selected = Doc().SelPtsArray.EntrySet(Doc().NumOfSelPts);
        const int32_t g = Doc().SelectedEntity();
        for (int32_t p = QOR_group_get_first_polygon(g); p != 0; p = QOR_group_get_next_polygon(g, p))
            for (int32_t q = QOR_polygon_get_first_point(p); q != 0; q = QOR_point_get_next_point(q))
                if (selected.contains(q)) {
                    Doc().SelPtsPolArray.Append(Doc().NumOfSelPtsPols, p);
                    break;
                }
    });
}

void cmdEditPtDelete_Click() {
    ReportFailuresOf(kForm, "cmdEditPtDelete_Click", [] {
        if (Doc().NumOfSelPts == 0)
            return;
        // The list of polygons may be stale (an undone or inverted selection): it is made afresh
        // from the points selected now.
        UpdateSelPtsPolArray();
        DeleteGrpPolsUndoably(Doc().SelPtsPolArray, Doc().NumOfSelPtsPols);
        Doc().NumOfSelPts = 0;
        Doc().NumOfSelPtsPols = 0;
        Doc().NumOfSelPols = 0;
        Doc().NumOfSelPolsRelatedPts = 0;
        // The polygons of the points went: the polygon tab follows.
        GetSceneHub().SelectedPolygonsChanged.Emit();
        GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
    });
}
