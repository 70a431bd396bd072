// Object selection. A click asks the engine for the polygon under the pixel and climbs from its
// group to the top-level group. A rectangle walks the groups that can be selected and projects
// their vertices until the first one that lands inside (bounds included); the replace and add
// modes test only top-level groups and markers, which share no polygon, so each vertex is
// projected at most once. The remove mode acts on groups at every depth: it walks the world's
// polygons once, marks the groups that directly hold an inside vertex and passes the mark up
// to their ancestors, whose polygon walks would have met the same vertex.
#include "selection/ObjectSelection.h"

#include "app/AppWideValues.h"
#include "app/AsyncKeyState.h"
#include "app/ErrorHandling.h"
#include "engine/Qor.h"
#include "scene/CameraGrp.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/LightGrp.h"
#include "scene/MultipleSelection.h"
#include "scene/SelectionState.h"
#include "selection/SelectionScan.h"

#include <unordered_set>
#include <vector>

PickedObject& LastPick() {
    return Doc().Part<PickedObject>();
}

namespace {

const QString kForm = QStringLiteral("Form1");
// A father chain never loops in a sound world; the bound keeps a broken one from hanging.
constexpr int kMaxDepth = 1000000;

int32_t CameraOfMarker(int32_t group) {
    return Doc().CameraMarkers ? Doc().CameraMarkers->GetCamHandle(group) : 0;
}

int32_t LightOfMarker(int32_t group) {
    return Doc().LightMarkers ? Doc().LightMarkers->GetLightHandle(group) : 0;
}

// True at the group's first polygon with a vertex inside.
bool GroupEnclosed(int32_t group, const SelectionCorners& r) {
    for (int32_t p = QOR_group_get_first_polygon(group); p != 0; p = QOR_group_get_next_polygon(group, p))
        if (PolygonHasPointInRect(p, r))
            return true;
    return false;
}

void AddPicked(MultipleSelection& set) {
    switch (LastPick().PickedEntityType) {
    case EntityGroup:
        set.AddGrpHandles(LastPick().PickedEntity);
        break;
    case EntityCamera:
        set.AddCamHandles(LastPick().PickedEntity);
        break;
    case EntityLight:
        set.AddLightHandles(LastPick().PickedEntity);
        break;
    default:
        break;
    }
}

// Top-level groups and the markers of cameras and lights that the rectangle encloses join the
// set, in the world's group order. Other father-less groups (the root group among them) can add
// nothing and are not tested.
void AddEnclosedObjects(MultipleSelection& set, const SelectionCorners& r) {
    for (int32_t g = QOR_group_get_first_group(); g != 0; g = QOR_group_get_next(g)) {
        const int32_t father = QOR_group_get_father_group(g);
        if (father == 0) {
            const int32_t cam = CameraOfMarker(g);
            const int32_t light = cam == 0 ? LightOfMarker(g) : 0;
            if ((cam == 0 && light == 0) || !IsGroupAndFathersEnabled(g) || !GroupEnclosed(g, r))
                continue;
            if (cam != 0)
                set.AddCamHandles(cam);
            else
                set.AddLightHandles(light);
        } else if (father == Doc().RootGroup) {
            if (IsGroupAndFathersEnabled(g) && GroupEnclosed(g, r))
                set.AddGrpHandles(g);
        }
    }
}

void AddOrPick(MultipleSelection& set, const SelectionCorners& r) {
    if (r.IsClick()) {
        SetClickedEntity(r.UpperX, r.UpperY);
        AddPicked(set);
    } else {
        AddEnclosedObjects(set, r);
    }
}

void FreshObjSelection(MultipleSelection& set, const SelectionCorners& r) {
    TraceFailuresOf(kForm, "FreshObjSelection", [&] {
        set.Reset();
        AddOrPick(set, r);
    });
}

// A group below the top level gets into the set when it is chosen in the scene tree; the first
// such group leaves the set before objects are added.
void RemoveChildGrpSelectedIfAny(MultipleSelection& set) {
    TraceFailuresOf(kForm, "RemoveChildGrpSelectedIfAny", [&] {
        const int32_t count = set.NumOfGrps();
        for (int32_t i = 1; i <= count; ++i) {
            const int32_t g = set.GetGrp(i);
            if (QOR_group_get_father_group(g) != Doc().RootGroup) {
                set.RemoveGrp(g);
                return;
            }
        }
    });
}

void AddToObjSelection(MultipleSelection& set, const SelectionCorners& r) {
    TraceFailuresOf(kForm, "AddToObjSelection", [&] {
        switch (Sel().SelectedEntityType()) {
        case EntityGroup:
        case EntityCamera:
        case EntityLight:
        case EntityMultiple:
            break;
        default:
            set.Reset();
            break;
        }
        RemoveChildGrpSelectedIfAny(set);
        AddOrPick(set, r);
    });
}

// Every group, at any depth, that the rectangle encloses: one that directly holds a polygon with
// a vertex inside, or an ancestor of one. Hidden groups are left out.
std::vector<int32_t> EnclosedGroupsAtAnyDepth(const SelectionCorners& r) {
    std::unordered_set<int32_t> direct;
    for (int32_t p = QOR_polygon_get_first_polygon(); p != 0; p = QOR_polygon_get_next(p)) {
        const int32_t g = QOR_polygon_get_group(p);
        if (g != 0 && !direct.contains(g) && PolygonHasPointInRect(p, r))
            direct.insert(g);
    }
    std::unordered_set<int32_t> enclosed;
    for (int32_t g : direct)
        for (int depth = 0; g != 0 && depth < kMaxDepth && enclosed.insert(g).second; ++depth)
            g = QOR_group_get_father_group(g);
    std::vector<int32_t> groups;
    for (int32_t g = QOR_group_get_first_group(); g != 0; g = QOR_group_get_next(g))
        if (enclosed.contains(g) && IsGroupAndFathersEnabled(g))
            groups.push_back(g);
    return groups;
}

void RemoveFromObjSelection(MultipleSelection& set, const SelectionCorners& r) {
    TraceFailuresOf(kForm, "RemoveFromObjSelection", [&] {
        if (r.IsClick()) {
            SetClickedEntity(r.UpperX, r.UpperY);
            switch (LastPick().PickedEntityType) {
            case EntityGroup:
                if (GetTopMostFatherGrp(LastPick().PickedEntity) == Doc().RootGroup)
                    set.RemoveGrp(LastPick().PickedEntity);
                break;
            case EntityCamera:
                set.RemoveCam(LastPick().PickedEntity);
                break;
            case EntityLight:
                set.RemoveLight(LastPick().PickedEntity);
                break;
            default:
                break;
            }
        } else {
            for (const int32_t g : EnclosedGroupsAtAnyDepth(r)) {
                if (GetTopMostFatherGrp(g) == Doc().RootGroup) {
                    set.RemoveGrp(g);
                } else if (QOR_group_get_father_group(g) == 0) {
                    if (const int32_t cam = CameraOfMarker(g))
                        set.RemoveCam(cam);
                    else if (const int32_t light = LightOfMarker(g))
                        set.RemoveLight(light);
                } else {
                    set.RemoveGrp(GetTopMostFatherGrp(g));
                }
            }
        }
    });
}

} // namespace

void SelectMultipleObjects(const SelectionCorners& corners) {
    MultipleSelection set;
    CopyMultipleSelection(set, Sel().SelObjects());
    // Another tool selects nothing here, but the selection is set again all the same: the one so
    // far becomes the previous one.
    bool selecting = false;
    TraceFailuresOf(kForm, "SelectMultipleObjects", [&] {
        if (ToolMode != 0)
            return;
        selecting = true;
        if (GetAsyncKeyState(vkControl) < 0)
            AddToObjSelection(set, corners);
        else if (GetAsyncKeyState(vkShift) < 0)
            RemoveFromObjSelection(set, corners);
        else
            FreshObjSelection(set, corners);
    });
    if (!selecting) {
        Sel().Select(Sel().SelectedEntityType(), Sel().SelectedEntity());
        return;
    }
    SetSelectionFromMembers(set);
}

void SetClickedEntity(int32_t x, int32_t y) {
    TraceFailuresOf(kForm, "SetClickedEntity", [&] {
        Vector3D hit{};
        int32_t object = 0;
        int32_t polygon = 0;
        QOR_engine_2D_point_to_3D(x, y, hit.data(), &object, &polygon);
        LastPick().PickedEntityType = EntityNone;
        if (polygon == 0)
            return;
        const int32_t group = QOR_polygon_get_group(polygon);
        if (group == 0)
            return;
        if (QOR_group_get_father_group(group) != 0) {
            LastPick().PickedEntityType = EntityGroup;
            LastPick().PickedEntity = GetTopMostFatherGrpExcludingRootGrp(group);
        } else if (const int32_t cam = CameraOfMarker(group)) {
            LastPick().PickedEntityType = EntityCamera;
            LastPick().PickedEntity = cam;
        } else if (const int32_t light = LightOfMarker(group)) {
            LastPick().PickedEntityType = EntityLight;
            LastPick().PickedEntity = light;
        }
    });
}

void SetSelectionFromMembers(const MultipleSelection& set) {
    int32_t kind = EntityMultiple;
    int32_t handle = Sel().SelectedEntity();
    switch (set.TotalEntities()) {
    case 0:
        kind = EntityNone;
        break;
    case 1:
        if (set.NumOfGrps() == 1) {
            kind = EntityGroup;
            handle = set.GetGrp(1);
        } else if (set.NumOfCams() == 1) {
            kind = EntityCamera;
            handle = set.GetCam(1);
        } else if (set.NumOfLights() == 1) {
            kind = EntityLight;
            handle = set.GetLight(1);
        } else {
            // Only a plug-in puts a track into the set; alone it is the selected track.
            kind = EntityTrack;
            handle = set.GetTrack(1);
        }
        break;
    default:
        break;
    }
    Sel().Select(kind, handle, &set);
}

int32_t GetTopMostFatherGrp(int32_t group) {
    int32_t result = 0;
    TraceFailuresOf(kForm, "GetTopMostFatherGrp", [&] {
        int32_t father = QOR_group_get_father_group(group);
        for (int depth = 0; father != 0 && depth < kMaxDepth; ++depth) {
            result = father;
            father = QOR_group_get_father_group(father);
        }
    });
    return result;
}

int32_t GetTopMostFatherGrpExcludingRootGrp(int32_t group) {
    int32_t result = 0;
    TraceFailuresOf(kForm, "GetTopMostFatherGrpExcludingRootGrp", [&] {
        int32_t current = group;
        int32_t father = QOR_group_get_father_group(current);
        for (int depth = 0; father != 0 && depth < kMaxDepth; ++depth) {
            if (father == Doc().RootGroup) {
                result = current;
                return;
            }
            current = father;
            father = QOR_group_get_father_group(current);
        }
        // The chain ended without meeting the root group: its top-most group (0 when the group
        // itself had no father).
        result = current == group ? 0 : current;
    });
    return result;
}

void ValidateChangedPolygons() {
    TraceFailuresOf(kForm, "ValidateChangedPolygons", [] {
        const int32_t g = Sel().SelectedEntity();
        for (int32_t p = QOR_group_get_first_polygon(g); p != 0; p = QOR_group_get_next_polygon(g, p))
            QOR_polygon_is_valid(p);
    });
}
