// Polygon selection. A rectangle walks the group's polygons once and stops at each polygon's
// first vertex inside; membership while adding and the removals go through a hash set beside the
// ordered list.
#include "selection/PolygonSelection.h"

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
#include "selection/SelectionScan.h"
#include "undo/ActionUndoRedo.h"
#include "undo/SelectionUndo.h"

#include <unordered_set>

namespace {

const QString kForm = QStringLiteral("Form1");

// Calls found(polygon) for every polygon of the selected group with a vertex in the rectangle.
template <class Found> void ScanPolygons(const SelectionCorners& r, bool ignoreBackFaced, Found&& found) {
    const Vector3D eye = CurrentCameraLocation();
    const int32_t g = Sel().SelectedEntity();
    for (int32_t p = QOR_group_get_first_polygon(g); p != 0; p = QOR_group_get_next_polygon(g, p))
        if (!(ignoreBackFaced && FacesAway(p, eye)) && PolygonHasPointInRect(p, r))
            found(p);
}

int32_t ClickedPolygon(const SelectionCorners& r) {
    return GetClickedPolOfGrp(Sel().SelectedEntity(), r.UpperX, r.UpperY);
}

// The polygons of the rectangle, in the group's order, or the one clicked.
std::vector<int32_t> FreshPolSelection(const SelectionCorners& r, bool ignoreBackFaced) {
    std::vector<int32_t> polygons;
    TraceFailuresOf(kForm, "FreshPolSelection", [&] {
        if (r.IsClick()) {
            if (const int32_t p = ClickedPolygon(r))
                polygons.push_back(p);
            return;
        }
        ScanPolygons(r, ignoreBackFaced, [&](int32_t p) { polygons.push_back(p); });
    });
    return polygons;
}

// The selection with the polygons of the rectangle (or the one clicked) not in it yet appended.
std::vector<int32_t> AddToPolSelection(const SelectionCorners& r, bool ignoreBackFaced) {
    std::vector<int32_t> polygons = Sel().SelPolsArray().Entries(Sel().NumOfSelPols());
    TraceFailuresOf(kForm, "AddToPolSelection", [&] {
        std::unordered_set<int32_t> selected(polygons.begin(), polygons.end());
        const auto add = [&](int32_t p) {
            if (p != 0 && selected.insert(p).second)
                polygons.push_back(p);
        };
        if (r.IsClick())
            add(ClickedPolygon(r));
        else
            ScanPolygons(r, ignoreBackFaced, add);
    });
    return polygons;
}

// The selection without the polygons of the rectangle (or the one clicked).
std::vector<int32_t> RemoveFromPolSelection(const SelectionCorners& r, bool ignoreBackFaced) {
    std::vector<int32_t> polygons;
    TraceFailuresOf(kForm, "RemoveFromPolSelection", [&] {
        std::unordered_set<int32_t> inside;
        if (r.IsClick()) {
            if (const int32_t p = ClickedPolygon(r))
                inside.insert(p);
        } else {
            ScanPolygons(r, ignoreBackFaced, [&](int32_t p) { inside.insert(p); });
        }
        for (const int32_t p : Sel().SelPolsArray().Entries(Sel().NumOfSelPols()))
            if (!inside.contains(p))
                polygons.push_back(p);
    });
    return polygons;
}

} // namespace

void SelectMultiplePols(const SelectionCorners& corners) {
    TraceFailuresOf(kForm, "SelectMultiplePols", [&] {
        const WorkspaceEditMode mode = GetWorkspaceEditMode();
        if (ToolMode != 0 || !mode.PolygonOrTextureMode() || Sel().SelectedEntityType() != EntityGroup)
            return;
        auto entry = BeginPolsSelectionChange();
        if (GetAsyncKeyState(vkControl) < 0)
            Sel().SetSelectedPolygons(AddToPolSelection(corners, mode.IgnoreBackFacedForPolSel));
        else if (GetAsyncKeyState(vkShift) < 0)
            Sel().SetSelectedPolygons(RemoveFromPolSelection(corners, mode.IgnoreBackFacedForPolSel));
        else
            Sel().SetSelectedPolygons(FreshPolSelection(corners, mode.IgnoreBackFacedForPolSel));
        EndSelectionChange(std::move(entry));
    });
}

int32_t GetClickedPolOfGrp(int32_t group, int32_t x, int32_t y) {
    int32_t result = 0;
    TraceFailuresOf(kForm, "GetClickedPolOfGrp", [&] {
        Vector3D hit{};
        int32_t object = 0;
        int32_t polygon = 0;
        QOR_engine_2D_point_to_3D(x, y, hit.data(), &object, &polygon);
        if (polygon != 0 && QOR_polygon_is_in_group(polygon, group) == 1)
            result = polygon;
    });
    return result;
}
