// Select All and Select Invert. Invert keeps the old selection in a hash set, so each eligible
// entity is tested once whatever the size of the old selection; the new selection follows the
// order a fresh Select All takes the entities in.
#include "selection/SelectAllInvert.h"

#include "app/ErrorHandling.h"
#include "engine/Qor.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/EntityWalk.h"
#include "scene/MultipleSelection.h"
#include "scene/SceneHub.h"
#include "scene/SceneTreeNodes.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "scene/WorkspaceEditMode.h"
#include "selection/ObjectSelection.h"
#include "selection/PointSelection.h"
#include "selection/SelectionDispatcher.h"
#include "selection/SelectionHost.h"
#include "undo/ActionUndoRedo.h"
#include "undo/SelectionUndo.h"

#include <unordered_set>

namespace {

const QString kForm = QStringLiteral("Form1");

enum class Mode { Points, Polygons, Objects };

Mode CurrentMode() {
    const WorkspaceEditMode mode = GetWorkspaceEditMode();
    if (mode.PointMode())
        return Mode::Points;
    if (mode.PolygonMode())
        return Mode::Polygons;
    return Mode::Objects;
}

template <class Visit> void ForEachPolygonOfSelectedGroup(Visit&& visit) {
    const int32_t g = Sel().SelectedEntity();
    for (int32_t p = QOR_group_get_first_polygon(g); p != 0; p = QOR_group_get_next_polygon(g, p))
        visit(p);
}

template <class Visit> void ForEachPointOfSelectedGroup(Visit&& visit) {
    ForEachPolygonOfSelectedGroup([&](int32_t p) {
        for (int32_t q = QOR_polygon_get_first_point(p); q != 0; q = QOR_point_get_next_point(q))
            visit(q);
    });
}

bool Hidden(int32_t kind, int32_t handle) {
    return RequireSelectionHost().IsHidden(kind, handle);
}

// The groups the group tree lists at its top level and that are not hidden, in the tree's order.
std::vector<int32_t> VisibleGroups() {
    std::vector<int32_t> found = Doc().TreeNodes().ListedEntities(EntityGroup);
    std::erase_if(found, [](int32_t h) { return Hidden(EntityGroup, h); });
    return found;
}

// The cameras or lights (kind) whose save flag is exactly 1 and that are not hidden, in the
// engine's order: the viewport cameras (flag 0) and what a delete took out never come.
std::vector<int32_t> SavedAndVisible(int32_t kind, int32_t (*saveFlag)(int32_t)) {
    std::vector<int32_t> found;
    ForEachEntity(kind, [&](int32_t h) {
        if (saveFlag(h) == 1 && !Hidden(kind, h))
            found.push_back(h);
    });
    return found;
}

void SelectAllObjects(MultipleSelection& set) {
    for (const int32_t g : EligibleGroups())
        set.AddGrpHandles(g);
    for (const int32_t c : EligibleCameras())
        set.AddCamHandles(c);
    for (const int32_t l : EligibleLights())
        set.AddLightHandles(l);
}

// Takes the selection so far (the previous one once the new one is set) out of the set just
// filled with every eligible object.
void RemoveSelectionSoFar(MultipleSelection& set) {
    const int32_t handle = Sel().SelectedEntity();
    switch (Sel().SelectedEntityType()) {
    case EntityGroup:
        set.RemoveGrp(handle);
        break;
    case EntityCamera:
        set.RemoveCam(handle);
        break;
    case EntityLight:
        set.RemoveLight(handle);
        break;
    case EntityMultiple: {
        const MultipleSelection& so = Sel().SelObjects();
        for (int32_t i = 1; i <= so.NumOfGrps(); ++i)
            set.RemoveGrp(so.GetGrp(i));
        for (int32_t i = 1; i <= so.NumOfCams(); ++i)
            set.RemoveCam(so.GetCam(i));
        for (int32_t i = 1; i <= so.NumOfLights(); ++i)
            set.RemoveLight(so.GetLight(i));
        break;
    }
    default:
        break;
    }
}

// The new object selection set through the document, and an entry when it changed.
void EndObjectSelection(const MultipleSelection& set) {
    SetSelectionFromMembers(set);
    if (!IsSelectionUnchanged())
        PushSelectionChange();
}

// The handles eligible, in order, that entries 1 to count of list do not hold.
template <class ForEachEligible>
std::vector<int32_t> Inverted(const SelectionArray& list, int32_t count, ForEachEligible&& forEachEligible) {
    const std::unordered_set<int32_t> old = list.EntrySet(count);
    std::vector<int32_t> inverted;
    forEachEligible([&](int32_t h) {
        if (!old.contains(h))
            inverted.push_back(h);
    });
    return inverted;
}

// Every handle forEach gives, in order.
template <class ForEach> std::vector<int32_t> All(ForEach&& forEach) {
    std::vector<int32_t> all;
    forEach([&](int32_t h) { all.push_back(h); });
    return all;
}

} // namespace

std::vector<int32_t> EligibleGroups() {
    return VisibleGroups();
}

std::vector<int32_t> EligibleCameras() {
    return SavedAndVisible(EntityCamera, QOR_camera_get_save_flag);
}

std::vector<int32_t> EligibleLights() {
    return SavedAndVisible(EntityLight, QOR_light_get_save_flag);
}

void mnuSelectAll_Click() {
    ReportFailuresOf(kForm, "mnuSelectAll_Click", [] {
        switch (CurrentMode()) {
        case Mode::Points: {
            auto entry = BeginPtsSelectionChange();
            Sel().SetSelectedPoints(All([](auto&& f) { ForEachPointOfSelectedGroup(f); }));
            EndSelectionChange(std::move(entry));
            break;
        }
        case Mode::Polygons: {
            auto entry = BeginPolsSelectionChange();
            // The entry is pushed before the polygon panel follows.
            Sel().SetSelectedPolygons(All([](auto&& f) { ForEachPolygonOfSelectedGroup(f); }),
                                      Selection::PartNotice::Quiet);
            EndSelectionChange(std::move(entry));
            GetSceneHub().SelectedPolygonsChanged.Emit();
            break;
        }
        case Mode::Objects: {
            MultipleSelection set;
            SelectAllObjects(set);
            EndObjectSelection(set);
            break;
        }
        }
        GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
    });
}

void mnuSelectInvert_Click() {
    ReportFailuresOf(kForm, "mnuSelectInvert_Click", [] {
        // The selected entity stays, quietly becoming the previous one as well, when points or
        // polygons are inverted.
        if (CurrentMode() != Mode::Objects) {
            Sel().SelectQuietly(Sel().SelectedEntityType(), Sel().SelectedEntity());
        }
        switch (CurrentMode()) {
        case Mode::Points: {
            auto entry = BeginPtsSelectionChange();
            Sel().SetSelectedPoints(Inverted(Sel().SelPtsArray(), Sel().NumOfSelPts(),
                                             [](auto&& f) { ForEachPointOfSelectedGroup(f); }));
            EndSelectionChange(std::move(entry));
            break;
        }
        case Mode::Polygons: {
            auto entry = BeginPolsSelectionChange();
            Sel().SetSelectedPolygons(Inverted(Sel().SelPolsArray(), Sel().NumOfSelPols(),
                                               [](auto&& f) { ForEachPolygonOfSelectedGroup(f); }));
            EndSelectionChange(std::move(entry));
            break;
        }
        case Mode::Objects: {
            MultipleSelection set;
            SelectAllObjects(set);
            RemoveSelectionSoFar(set);
            EndObjectSelection(set);
            break;
        }
        }
        GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
    });
}
