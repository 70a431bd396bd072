/*
 * Tells whether groups, cameras and lights are hidden and changes that for one, for a set or for
 * the whole world. Hidden means that the engine has the group disabled; for a camera or light, its
 * marker group is the one asked. Changes go through the local SetHidden to the current document,
 * with the handles of one kind gathered first and passed in one call. The functions that make
 * changes run their work inside TraceFailuresOf, under their own name.
 */
#include "scene/HiddenEntities.h"

#include "app/ErrorHandling.h"
#include "engine/Qor.h"
#include "scene/CameraGrp.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/EntityWalk.h"
#include "scene/LightGrp.h"
#include "scene/MultipleSelection.h"
#include "scene/SceneHub.h"

#include <vector>

namespace {

const QString kForm = QStringLiteral("Form1");

bool Disabled(int32_t group) {
    // A camera or light without a marker gives group 0, which stands for the whole world in the
    // engine, so it is answered as not hidden without asking.
    return group != 0 && QOR_group_is_disable(group) == 1;
}

void SetHidden(int32_t kind, const std::vector<int32_t>& handles, bool hide) {
    // An empty list stops here and never reaches the document, so callers need not check for one.
    if (!handles.empty())
        Doc().SetHidden(kind, handles, hide);
}

void AddSubGroups(int32_t group, std::vector<int32_t>& groups) {
    // The walk reaches every depth; only the direct children are taken here, and the recursion
    // reaches the rest, so each descendant comes once, subtree by subtree.
    for (int32_t c = GetFirstSubGroup(group); c != 0; c = GetNextSubGroup(group, c)) {
        if (QOR_group_get_father_group(c) != group)
            continue;
        // Added before its own descendants, so a father comes ahead of its sub-groups in the list.
        groups.push_back(c);
        // The recursion cannot disturb this loop, because GetNextSubGroup finds its place from c
        // alone.
        AddSubGroups(c, groups);
    }
}

} // namespace

bool IsGrpHidden(int32_t group) {
    // The document is tested first, because IsGroupInWorld reads the current one through Doc().
    return CurrentDocument() && IsGroupInWorld(group) && Disabled(group);
}

bool IsCamHidden(int32_t cam) {
    const Document* doc = CurrentDocument();
    // The order matters: the marker object is checked before it is used, and a camera without the
    // save flag is answered before its marker is looked up.
    return doc && doc->CameraMarkers && QOR_camera_get_save_flag(cam) == 1 &&
           Disabled(doc->CameraMarkers->GetCamGrp(cam));
}

bool IsLightHidden(int32_t light) {
    const Document* doc = CurrentDocument();
    // The same order of tests as in IsCamHidden, with the light's save flag and marker.
    return doc && doc->LightMarkers && QOR_light_get_save_flag(light) == 1 &&
           Disabled(doc->LightMarkers->GetLightGrp(light));
}

void GroupHide(int32_t group) {
    TraceFailuresOf(kForm, "GroupHide", [group] {
        // With no document open the call does nothing.
        if (CurrentDocument())
            SetHidden(EntityGroup, {group}, true);
    });
}

void HideUnhideGroup(int32_t group, bool hide) {
    TraceFailuresOf(kForm, "HideUnhideGroup", [=] { SetHidden(EntityGroup, {group}, hide); });
}

void HideUnhideCamera(int32_t camera, bool hide) {
    TraceFailuresOf(kForm, "HideUnhideCamera", [=] { SetHidden(EntityCamera, {camera}, hide); });
}

void HideUnhideLight(int32_t light, bool hide) {
    TraceFailuresOf(kForm, "HideUnhideLight", [=] { SetHidden(EntityLight, {light}, hide); });
}

void HideUnhideMultiple(const MultipleSelection& set, bool hide) {
    TraceFailuresOf(kForm, "HideUnhideMultiple", [&set, hide] {
        // All handles are copied out before the first change, so the numbering of the set is read
        // in full while it is still untouched.
        std::vector<int32_t> groups, cameras, lights;
        for (int32_t i = 1, n = set.NumOfGrps(); i <= n; ++i)
            groups.push_back(set.GetGrp(i));
        for (int32_t i = 1, n = set.NumOfCams(); i <= n; ++i)
            cameras.push_back(set.GetCam(i));
        for (int32_t i = 1, n = set.NumOfLights(); i <= n; ++i)
            lights.push_back(set.GetLight(i));
        // Each call takes handles of one kind, so a mixed set needs three. A kind without members
        // drops out in SetHidden.
        SetHidden(EntityGroup, groups, hide);
        SetHidden(EntityCamera, cameras, hide);
        SetHidden(EntityLight, lights, hide);
    });
}

void UnhideGroupParents(int32_t group) {
    TraceFailuresOf(kForm, "UnhideGroupParents", [group] {
        std::vector<int32_t> fathers;
        // Starts at the direct father and stops below the root group, so neither the group itself
        // nor the root is listed. For root, A, B and group, each inside the one before, the list
        // is B, A.
        for (int32_t f = QOR_group_get_father_group(group); f != 0 && f != Doc().RootGroup;
             f = QOR_group_get_father_group(f))
            fathers.push_back(f);
        SetHidden(EntityGroup, fathers, false);
    });
}

void UnhideGroupChilds(int32_t group) {
    TraceFailuresOf(kForm, "UnhideGroupChilds", [group] {
        std::vector<int32_t> groups;
        // AddSubGroups does not list the group it is given, so only the descendants are passed on
        // to be shown.
        AddSubGroups(group, groups);
        SetHidden(EntityGroup, groups, false);
    });
}

// EntitiesInWorld leaves out the root group and the marker groups, so hiding all groups does not
// disable the root or the markers directly.
void HideUnhideAllGroups(bool hide) {
    TraceFailuresOf(kForm, "HideUnhideAllGroups",
                    [hide] { SetHidden(EntityGroup, EntitiesInWorld(EntityGroup), hide); });
}

// The save flag test in EntitiesInWorld keeps the viewports' own cameras out of the list.
void HideUnhideAllCamera(bool hide) {
    TraceFailuresOf(kForm, "HideUnhideAllCamera",
                    [hide] { SetHidden(EntityCamera, EntitiesInWorld(EntityCamera), hide); });
}

// Lights are filtered by their save flag too, so one that was fake-deleted is left alone.
void HideUnhideAllLight(bool hide) {
    TraceFailuresOf(kForm, "HideUnhideAllLight",
                    [hide] { SetHidden(EntityLight, EntitiesInWorld(EntityLight), hide); });
}
