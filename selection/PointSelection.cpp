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
    const int32_t g = Sel().SelectedEntity();
    for (int32_t p = QOR_group_get_first_polygon(g); p != 0; p = QOR_group_get_next_polygon(g, p)) {
        if (ignoreBackFaced && FacesAway(p, eye))
            continue;
        for (int32_t q = QOR_polygon_get_first_point(p); q != 0; q = QOR_point_get_next_point(q))
            if (PointInRect(q, r))
                found(q);
    }
}

// The points of the rectangle, in the group's order.
std::vector<int32_t> FreshSelection(const SelectionCorners& r, bool ignoreBackFaced) {
    std::vector<int32_t> points;
    TraceFailuresOf(kForm, "FreshSelection",
                    [&] { ScanPoints(r, ignoreBackFaced, [&](int32_t q) { points.push_back(q); }); });
    return points;
}

// The selection with the points of the rectangle not in it yet appended.
std::vector<int32_t> AddToSelection(const SelectionCorners& r, bool ignoreBackFaced) {
    std::vector<int32_t> points = Sel().SelPtsArray().Entries(Sel().NumOfSelPts());
    TraceFailuresOf(kForm, "AddToSelection", [&] {
        std::unordered_set<int32_t> selected(points.begin(), points.end());
        ScanPoints(r, ignoreBackFaced, [&](int32_t q) {
            if (selected.insert(q).second)
                points.push_back(q);
        });
    });
    return points;
}

// The selection without the points of the rectangle.
std::vector<int32_t> RemoveFromSelection(const SelectionCorners& r, bool ignoreBackFaced) {
    std::vector<int32_t> points;
    TraceFailuresOf(kForm, "RemoveFromSelection", [&] {
        std::unordered_set<int32_t> inside;
        ScanPoints(r, ignoreBackFaced, [&](int32_t q) { inside.insert(q); });
        for (int32_t i = 1; i <= Sel().NumOfSelPts(); ++i)
            if (const int32_t q = Sel().SelPtsArray()[static_cast<std::size_t>(i)]; !inside.contains(q))
                points.push_back(q);
    });
    return points;
}

} // namespace

void SelectMultiplePoints(const SelectionCorners& corners) {
    TraceFailuresOf(kForm, "SelectMultiplePoints", [&] {
        const WorkspaceEditMode mode = GetWorkspaceEditMode();
        if (ToolMode != 0 || !mode.PointMode() || Sel().SelectedEntityType() != EntityGroup)
            return;
        auto entry = BeginPtsSelectionChange();
        const SelectionCorners r = WidenedForPointPick(corners);
        if (GetAsyncKeyState(vkControl) < 0)
            Sel().SetSelectedPoints(AddToSelection(r, mode.IgnoreBackFacedForPtSel));
        else if (GetAsyncKeyState(vkShift) < 0)
            Sel().SetSelectedPoints(RemoveFromSelection(r, mode.IgnoreBackFacedForPtSel));
        else
            Sel().SetSelectedPoints(FreshSelection(r, mode.IgnoreBackFacedForPtSel));
        EndSelectionChange(std::move(entry));
    });
}

void cmdEditPtDelete_Click() {
    ReportFailuresOf(kForm, "cmdEditPtDelete_Click", [] {
        if (Sel().NumOfSelPts() == 0)
            return;
        // The group's polygons may have changed since the points were selected: their list is
        // made afresh.
        Sel().WorldMoved(Selection::Moved::GroupParts);
        DeleteGrpPolsUndoably(Sel().SelPtsPolArray(), Sel().NumOfSelPtsPols());
        // The polygons of the points went: the polygon tab follows.
        Sel().ClearSelectedParts();
        GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
    });
}
