// Select All and Select Invert. Invert keeps the old selection in a hash set, so each eligible
// entity is tested once whatever the size of the old selection; the new selection follows the
// order the trees list the entities in, as a fresh Select All would.
#include "selection/SelectAllInvert.h"

#include "app/ErrorHandling.h"
#include "engine/Qor.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/MultipleSelection.h"
#include "scene/SceneHub.h"
#include "scene/SceneTreeNodes.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionCentres.h"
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
    const int32_t g = Doc().SelectedEntity;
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

// The entities of kind that their tree lists and that are not hidden, in the tree's order.
std::vector<int32_t> Visible(int32_t kind) {
    std::vector<int32_t> found = Doc().TreeNodes().ListedEntities(kind);
    std::erase_if(found, [kind](int32_t h) { return Hidden(kind, h); });
    return found;
}

void SelectAllObjects() {
    Doc().SelObjects->Reset();
    for (const int32_t g : EligibleGroups())
        Doc().SelObjects->AddGrpHandles(g);
    for (const int32_t c : EligibleCameras())
        Doc().SelObjects->AddCamHandles(c);
    for (const int32_t l : EligibleLights())
        Doc().SelObjects->AddLightHandles(l);
}

// Takes the previous selection out of the set just filled with every eligible object.
void RemovePreviousSelection() {
    switch (Doc().PrevSelectedEntityType) {
    case EntityGroup:
        Doc().SelObjects->RemoveGrp(Doc().PrevSelectedEntity);
        break;
    case EntityCamera:
        Doc().SelObjects->RemoveCam(Doc().PrevSelectedEntity);
        break;
    case EntityLight:
        Doc().SelObjects->RemoveLight(Doc().PrevSelectedEntity);
        break;
    case EntityMultiple:
        for (int32_t i = 1; i <= Doc().PrevSelObjects->NumOfGrps(); ++i)
            Doc().SelObjects->RemoveGrp(Doc().PrevSelObjects->GetGrp(i));
        for (int32_t i = 1; i <= Doc().PrevSelObjects->NumOfCams(); ++i)
            Doc().SelObjects->RemoveCam(Doc().PrevSelObjects->GetCam(i));
        for (int32_t i = 1; i <= Doc().PrevSelObjects->NumOfLights(); ++i)
            Doc().SelObjects->RemoveLight(Doc().PrevSelObjects->GetLight(i));
        break;
    default:
        break;
    }
}

// The new object selection's kind, the dispatcher, and an entry when it changed.
void EndObjectSelection() {
    SetSelectionKindFromSelObjects();
    ThingsToDoOnSelectedEntityChange();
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
    return Visible(EntityGroup);
}

std::vector<int32_t> EligibleCameras() {
    return Visible(EntityCamera);
}

std::vector<int32_t> EligibleLights() {
    return Visible(EntityLight);
}

void mnuSelectAll_Click() {
    ReportFailuresOf(kForm, "mnuSelectAll_Click", [] {
        switch (CurrentMode()) {
        case Mode::Points: {
            auto entry = BeginPtsSelectionChange();
            Doc().SetSelectedPoints(All([](auto&& f) { ForEachPointOfSelectedGroup(f); }));
            EndSelectionChange(std::move(entry));
            break;
        }
        case Mode::Polygons: {
            auto entry = BeginPolsSelectionChange();
            // The entry is pushed before the polygon panel follows.
            Doc().SetSelectedPolygons(All([](auto&& f) { ForEachPolygonOfSelectedGroup(f); }),
                                      Document::PartNotice::Tell,
                                      [&] { EndSelectionChange(std::move(entry)); });
            break;
        }
        case Mode::Objects:
            SetPrevSelEntityToCurrSelEntity();
            SelectAllObjects();
            EndObjectSelection();
            break;
        }
        GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
    });
}

void mnuSelectInvert_Click() {
    ReportFailuresOf(kForm, "mnuSelectInvert_Click", [] {
        SetPrevSelEntityToCurrSelEntity();
        switch (CurrentMode()) {
        case Mode::Points: {
            auto entry = BeginPtsSelectionChange();
            Doc().SetSelectedPoints(Inverted(Doc().SelPtsArray(), Doc().NumOfSelPts(),
                                             [](auto&& f) { ForEachPointOfSelectedGroup(f); }));
            EndSelectionChange(std::move(entry));
            break;
        }
        case Mode::Polygons: {
            auto entry = BeginPolsSelectionChange();
            Doc().SetSelectedPolygons(Inverted(Doc().SelPolsArray(), Doc().NumOfSelPols(),
                                               [](auto&& f) { ForEachPolygonOfSelectedGroup(f); }));
            EndSelectionChange(std::move(entry));
            break;
        }
        case Mode::Objects:
            SelectAllObjects();
            RemovePreviousSelection();
            EndObjectSelection();
            break;
        }
        GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
    });
}
