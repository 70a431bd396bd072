#include "panels/WorkspacePanel.h"

#include "app/LocaleResources.h"
#include "engine/Qor.h"
#include "scene/EntityType.h"
#include "scene/SelectionState.h"

namespace {
int32_t gGrpDynValue = 0;
// Stand-ins for the frames of the camera, track and background tab and of the light tab.
bool gCamFrameVisible = false;
} // namespace

void ResetControls() {}
void cmbPolFilter_InitialSetup() {}
void cmbObj_Change() {}
void cmbObj_SetText(const QString&) {}
int32_t cmbObj_ListCount() {
    return 1;
}
void frmLight_SetVisible(bool) {}
void LightScrollBarVisibility(bool) {}
void UpdateEditGeomTabBasedOnPolsSelected() {}
void cmbObjEditGeom_Change() {}
void tabWorkspace_Click(int16_t) {}
void CreateLightMaps() {}
void SetCamWorkspaceFrame_Params() {}
void frmTrack_Show() {}

void chkGrpDyn_SetValue(int32_t value) {
    gGrpDynValue = value;
}
void chkGrpDyn_Click() {
    if (SelectedEntityType != EntityGroup)
        return;
    if (gGrpDynValue == 1)
        QOR_group_set_dynamic(SelectedEntity);
    else
        QOR_group_set_static(SelectedEntity);
}

void trwGroupView_Reset() {}
void trwGroupView_Populate() {}
void trwCamTrackBK_Reset() {}
void trwCamTrackBK_Populate() {}
void trwLight_Populate() {}

void tabWorkspace_ResetGroupsTabToNewObj() {}
void HideWorkSpCamScorllBar() {}
void SetCamScrollBar() {}
void frmLight_SetParameters(int32_t) {}
void frmEditGeom_SetGrpNameNColor() {}
void frmEditgrp_Resize() {}
void SetGrpScrollBar() {}

void ResetLightPanel() {
    LightScrollBarVisibility(true);
    frmLight_SetVisible(false);
}

void LeaveEntityPanel(int32_t previousKind, int32_t newKind) {
    switch (previousKind) {
    case EntityGroup:
        tabWorkspace_ResetGroupsTabToNewObj();
        break;
    case EntityCamera:
        if (newKind != EntityCamera)
            gCamFrameVisible = false;
        HideWorkSpCamScorllBar();
        break;
    case EntityLight:
        LightScrollBarVisibility(false);
        if (newKind != EntityLight)
            frmLight_SetVisible(false);
        break;
    default:
        break;
    }
}

bool EnterEntityPanel(int32_t kind, int32_t handle) {
    switch (kind) {
    case EntityGroup:
        frmEditGeom_SetGrpNameNColor();
        chkGrpDyn_SetValue(QOR_group_is_static(handle) == 1 ? 0 : 1);
        frmEditgrp_Resize();
        SetGrpScrollBar();
        break;
    case EntityCamera:
        SetCamWorkspaceFrame_Params();
        if (gCamFrameVisible)
            return false;
        gCamFrameVisible = true;
        SetCamScrollBar();
        break;
    case EntityTrack:
        frmTrack_Show();
        break;
    case EntityLight:
        frmLight_SetParameters(handle);
        frmLight_SetVisible(true);
        break;
    default:
        break;
    }
    return true;
}
