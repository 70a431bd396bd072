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
// Stand-in for the group panel's "Dynamic" box (value 1 checked, 0 unchecked) and its click
// handler, which makes the selected group dynamic while the box is checked and static otherwise.
void chkGrpDyn_SetValue(int32_t value);
void chkGrpDyn_Click();
// Stand-in for showing the track frame frmTrack of the camera, track and background tab.
void frmTrack_Show();

// The entity panels as the selection dispatcher swaps them. The light panel first: its image
// scroll bar shown, its frame hidden. Leaving the previous kind's panel: a group's puts the
// edit-mode combo box back to "New Object", a camera's, track's, light's or background's frame is
// hidden unless the new kind is the same. Entering the new kind's panel fills it for handle:
// the group name box ("Multiple" for kind 6, empty and disabled for none), a group's colour,
// polygon name, edit modes and Dynamic box, the camera, track or light frame. Entering returns
// false when the camera frame was showing already, after refreshing its values.
void ResetLightPanel();
void LeaveEntityPanel(int32_t previousKind, int32_t newKind);
bool EnterEntityPanel(int32_t kind, int32_t handle);
// Stand-ins for the panel procedures they use.
void tabWorkspace_ResetGroupsTabToNewObj();
void HideWorkSpCamScorllBar();
void SetCamScrollBar();
void frmLight_SetParameters(int32_t light);
void frmEditGeom_SetGrpNameNColor();
void frmEditgrp_Resize();
void SetGrpScrollBar();

// Stand-ins for the scene trees that a world's open, new, add and unload rebuild or empty.
void trwGroupView_Reset();
void trwGroupView_Populate();
void trwCamTrackBK_Reset();
void trwCamTrackBK_Populate();
void trwLight_Populate();
