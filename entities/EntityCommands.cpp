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
