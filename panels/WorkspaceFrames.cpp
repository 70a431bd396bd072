#include "panels/WorkspaceFrames.h"

bool FillingBackGndFrame = false;
bool LightFrameUpdating = false;

namespace {
int32_t gShownCamFrame = -1;
} // namespace

void SetCamWorkspaceFrame(CamWorkspaceFrame frame) {
    gShownCamFrame = frame;
}

void ResetCamWorkSpaceFrame() {
    gShownCamFrame = -1;
}

int32_t ShownCamWorkspaceFrame() {
    return gShownCamFrame;
}

void HideWorkSpCamScorllBar() {}
void SetBackGndFrame() {}
void frmLight_Resize() {}
void SetLightScrollBar() {}
void frmLight_SetParameters(int32_t) {}
