#include "panels/WorkspacePanel.h"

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

void trwGroupView_Reset() {}
void trwGroupView_Populate() {}
void trwCamTrackBK_Reset() {}
void trwCamTrackBK_Populate() {}
void trwLight_Populate() {}
