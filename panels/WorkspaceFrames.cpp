/*
 * Switches the camera tab between its three frames and remembers the last one asked for, even
 * while there is no panel.
 */
#include "panels/WorkspaceFrames.h"

#include "panels/WorkspacePanel.h"

#include <QFrame>

bool FillingBackGndFrame = false;
bool LightFrameUpdating = false;

namespace {
int32_t gShownCamFrame = -1;
} // namespace

// Unless the frame shows already, the three frames of the camera tab are hidden and it is shown.
void SetCamWorkspaceFrame(CamWorkspaceFrame frame) {
    gShownCamFrame = frame;
    WorkspacePanel* panel = CurrentWorkspacePanel();
    if (!panel)
        return;
    // Indexed by the enum's value, so the order must match CamWorkspaceFrame: frmTrack is 2 and
    // picks the third entry.
    QFrame* const frames[] = {panel->frmCam, panel->frmBackground, panel->frmTrack};
    QFrame* shown = frames[frame];
    // isHidden tells the frame's own state, so a frame shown on a tab that is not up still counts
    // as shown.
    if (!shown->isHidden())
        return;
    for (QFrame* f : frames)
        f->hide();
    shown->show();
}

void ResetCamWorkSpaceFrame() {
    gShownCamFrame = -1;
    if (WorkspacePanel* panel = CurrentWorkspacePanel())
        for (QFrame* f : {panel->frmCam, panel->frmBackground, panel->frmTrack})
            f->hide();
}

int32_t ShownCamWorkspaceFrame() {
    return gShownCamFrame;
}

void HideWorkSpCamScorllBar() {}
void SetBackGndFrame() {}
void frmLight_Resize() {}
void SetLightScrollBar() {}
void frmLight_SetParameters(int32_t) {}
