#pragma once

#include <QString>
#include <cstdint>

// Stand-ins for the workspace panel's set-up and commands that the main window calls.
void ResetControls();
void cmbPolFilter_InitialSetup();
void cmbObj_Change();
// Stand-in for choosing the edit-mode combo box's entry of that text.
void cmbObj_SetText(const QString& text);
// Stand-in for the number of entries the edit-mode combo box lists (all three edit modes while a
// group is selected, only "New Object" otherwise).
int32_t cmbObj_ListCount();
// Stand-ins for showing or hiding the light frame frmLight, and the light panel's image scroll
// bar with its handle.
void frmLight_SetVisible(bool visible);
void LightScrollBarVisibility(bool visible);
// Stand-in for filling the Edit Geometry tab from the selected polygons.
void UpdateEditGeomTabBasedOnPolsSelected();
void cmbObjEditGeom_Change();
void tabWorkspace_Click(int16_t previousTab);
void CreateLightMaps();
void SetCamWorkspaceFrame_Params();
// Stand-in for the light panel showing light's location, direction and colours.
void frmLight_SetParameters(int32_t light);
// Stand-in for the group panel's "Dynamic" box (value 1 checked, 0 unchecked) and its click
// handler, which makes the selected group dynamic while the box is checked and static otherwise.
void chkGrpDyn_SetValue(int32_t value);
void chkGrpDyn_Click();
// Stand-in for showing the track frame frmTrack of the camera, track and background tab.
void frmTrack_Show();

// Stand-ins for the scene trees that a world's open, new, add and unload rebuild or empty.
void trwGroupView_Reset();
void trwGroupView_Populate();
void trwCamTrackBK_Reset();
void trwCamTrackBK_Populate();
void trwLight_Populate();
