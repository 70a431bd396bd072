#pragma once

#include <cstdint>

// Stand-ins for the frames of the camera, track and background tab and of the light tab, and the
// guards their change handlers test, until the panel layout and the property panels are built.

// The frames of the camera, track and background tab.
enum CamWorkspaceFrame : int32_t { frmCam, frmBackground, frmTrack };

// Raised while the camera tree fills the background panel, and while the light tree fills the
// light panel: the panels' change handlers then write nothing back into the engine.
extern bool FillingBackGndFrame;
extern bool LightFrameUpdating;

// Shows that frame of the tab and hides the other two; hides all three.
void SetCamWorkspaceFrame(CamWorkspaceFrame frame);
void ResetCamWorkSpaceFrame();
// The frame shown last, for the tests; -1 while all three are hidden.
int32_t ShownCamWorkspaceFrame();
void HideWorkSpCamScorllBar();
// Fills the background panel from the selected background.
void SetBackGndFrame();

// The light frame: sized, its scroll bar set, filled from a light.
void frmLight_Resize();
void SetLightScrollBar();
void frmLight_SetParameters(int32_t light);
