#include "panels/WorkspacePanel.h"

#include "engine/Qor.h"
#include "scene/EntityType.h"
#include "scene/SelectionState.h"

namespace {
int32_t gGrpDynValue = 0;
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
void frmLight_SetParameters(int32_t) {}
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
