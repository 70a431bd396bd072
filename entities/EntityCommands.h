#pragma once

#include <cstdint>

// Stand-ins for the entity commands the main window's menus and load call.
void cmbTrackPoint_InitialSetup();
void cmbNewObjType_InitialSetup();
void DeleteSelected();
void cmdCreate_Click();
void CreateNewCam();
void CreateLight(int32_t& kind);
void ShowSelectionWindow();
void ResetCustomTrk();
