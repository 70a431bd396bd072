#include "entities/EntityCommands.h"

#include "entities/formCreateTrack.h"

void cmbTrackPoint_InitialSetup() {}
void cmbNewObjType_InitialSetup() {}
void DeleteSelected() {}
void cmdCreate_Click() {}
void CreateNewCam() {}
void CreateLight(int32_t&) {}
void ShowSelectionWindow() {}
void ResetCustomTrk() {
    formCreateTrack::Instance().CustomMode = false;
}

void SetPrevSelEntityToCurrSelEntity() {}
void SetCurrSelEntityToPrevSelEntity() {}
void MonitorInsertTrackPoint(int16_t, float, float) {}
void CreateCustomTrack(int16_t, float, float) {}
void SelectMultipleTrackPts() {}
void InsertTrackPt() {}
void mnuGroupMenu_HideObsoleteItems() {}
void mnuCamTrkBkMenu_HideObsoleteItems() {}
void mnuLightMenu_HideObsoleteItems() {}
