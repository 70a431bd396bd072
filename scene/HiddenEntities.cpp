#include "scene/HiddenEntities.h"

#include "app/ErrorHandling.h"
#include "engine/Qor.h"
#include "scene/CameraGrp.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/LightGrp.h"
#include "scene/MultipleSelection.h"
#include "scene/Document.h"
#include "scene/SceneTreeNodes.h"

namespace {

const QString kForm = QStringLiteral("Form1");

const QString kGroup = QStringLiteral("Group");
const QString kGroupHidden = QStringLiteral("Group Invisible");
const QString kCam = QStringLiteral("Cam");
const QString kCamHidden = QStringLiteral("Cam Invisible");
const QString kLight = QStringLiteral("Light");
const QString kLightHidden = QStringLiteral("Light Invisible");

// A missing node, and no trees at all, read as not hidden.
bool ShowsPicture(int32_t kind, int32_t handle, const QString& picture) {
    const SceneTreeNodes* nodes = GetSceneTreeNodes();
    const QString key = TreeNodeKey(kind, handle);
    return nodes && nodes->HasNode(key) && nodes->NodeImage(key) == picture;
}

void SetPicture(int32_t kind, int32_t handle, const QString& picture) {
    RequireSceneTreeNodes().SetNodeImage(TreeNodeKey(kind, handle), picture);
}

int32_t DisableFlag(bool hide) {
    return hide ? 1 : 0;
}

} // namespace

bool IsGrpHidden(int32_t group) {
    return ShowsPicture(EntityGroup, group, kGroupHidden);
}

bool IsCamHidden(int32_t cam) {
    return ShowsPicture(EntityCamera, cam, kCamHidden);
}

bool IsLightHidden(int32_t light) {
    return ShowsPicture(EntityLight, light, kLightHidden);
}

void GroupHide(int32_t group) {
    TraceFailuresOf(kForm, "GroupHide", [group] {
        if (SceneTreeNodes* nodes = GetSceneTreeNodes())
            nodes->SetNodeImage(TreeNodeKey(EntityGroup, group), kGroupHidden);
    });
}

void HideUnhideGroup(int32_t group, bool hide) {
    TraceFailuresOf(kForm, "HideUnhideGroup", [=] {
        SetPicture(EntityGroup, group, hide ? kGroupHidden : kGroup);
        QOR_group_disable(group, DisableFlag(hide));
    });
}

void HideUnhideCamera(int32_t camera, bool hide) {
    TraceFailuresOf(kForm, "HideUnhideCamera", [=] {
        SetPicture(EntityCamera, camera, hide ? kCamHidden : kCam);
        QOR_group_disable(Doc().CameraMarkers ? Doc().CameraMarkers->GetCamGrp(camera) : 0, DisableFlag(hide));
    });
}

void HideUnhideLight(int32_t light, bool hide) {
    TraceFailuresOf(kForm, "HideUnhideLight", [=] {
        SetPicture(EntityLight, light, hide ? kLightHidden : kLight);
        QOR_group_disable(Doc().LightMarkers ? Doc().LightMarkers->GetLightGrp(light) : 0, DisableFlag(hide));
    });
}

void HideUnhideMultiple(bool hide) {
    TraceFailuresOf(kForm, "HideUnhideMultiple", [hide] {
        if (!Doc().SelObjects)
            return;
        const MultipleSelection& set = *Doc().SelObjects;
        for (int32_t i = 1, n = set.NumOfGrps(); i <= n; ++i)
            HideUnhideGroup(set.GetGrp(i), hide);
        for (int32_t i = 1, n = set.NumOfCams(); i <= n; ++i)
            HideUnhideCamera(set.GetCam(i), hide);
        for (int32_t i = 1, n = set.NumOfLights(); i <= n; ++i)
            HideUnhideLight(set.GetLight(i), hide);
    });
}

void UnhideGroupParents(int32_t group) {
    TraceFailuresOf(kForm, "UnhideGroupParents", [group] {
        for (int32_t f = QOR_group_get_father_group(group); f != 0 && f != Doc().RootGroup;
             f = QOR_group_get_father_group(f)) {
            SetPicture(EntityGroup, f, kGroup);
            QOR_group_disable(f, 0);
        }
    });
}

void UnhideGroupChilds(int32_t group) {
    TraceFailuresOf(kForm, "UnhideGroupChilds", [group] {
        // The walk reaches every depth; only the direct children are taken here, and the
        // recursion reaches the rest, so each descendant is shown once, subtree by subtree.
        for (int32_t c = GetFirstSubGroup(group); c != 0; c = GetNextSubGroup(group, c)) {
            if (QOR_group_get_father_group(c) != group)
                continue;
            SetPicture(EntityGroup, c, kGroup);
            QOR_group_disable(c, 0);
            UnhideGroupChilds(c);
        }
    });
}

void HideUnhideAllGroups(bool hide) {
    TraceFailuresOf(kForm, "HideUnhideAllGroups", [hide] {
        for (int32_t g = QOR_group_get_first_group(); g != 0; g = QOR_group_get_next(g))
            if (IsGroupInWorld(g))
                HideUnhideGroup(g, hide);
    });
}

void HideUnhideAllCamera(bool hide) {
    TraceFailuresOf(kForm, "HideUnhideAllCamera", [hide] {
        for (int32_t c = QOR_camera_get_first_camera(); c != 0; c = QOR_camera_get_next_camera(c))
            if (QOR_camera_get_save_flag(c) == 1)
                HideUnhideCamera(c, hide);
    });
}

void HideUnhideAllLight(bool hide) {
    TraceFailuresOf(kForm, "HideUnhideAllLight", [hide] {
        for (int32_t l = QOR_light_get_first_light(); l != 0; l = QOR_light_get_next_light(l))
            if (QOR_light_get_save_flag(l) == 1)
                HideUnhideLight(l, hide);
    });
}
