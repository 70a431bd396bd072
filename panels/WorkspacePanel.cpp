#include "panels/WorkspacePanel.h"

void ResetControls() {}
void cmbPolFilter_InitialSetup() {}
void cmbObj_Change() {}
void cmbObjEditGeom_Change() {}
void tabWorkspace_Click(int16_t) {}
void CreateLightMaps() {}
void SetCamWorkspaceFrame_Params() {}
