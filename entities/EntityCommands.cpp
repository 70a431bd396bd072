#include "entities/EntityCommands.h"

void cmbTrackPoint_InitialSetup() {}
void cmbNewObjType_InitialSetup() {}
void DeleteSelected() {}
void cmdCreate_Click() {}
void CreateNewCam() {}
void CreateLight(int32_t&) {}
