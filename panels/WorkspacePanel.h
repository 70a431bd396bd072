#pragma once

#include <cstdint>

// Stand-ins for the workspace panel's set-up and commands that the main window calls.
void ResetControls();
void cmbPolFilter_InitialSetup();
void cmbObj_Change();
void cmbObjEditGeom_Change();
void tabWorkspace_Click(int16_t previousTab);
void CreateLightMaps();
void SetCamWorkspaceFrame_Params();
