#pragma once

#include <QString>
#include <cstdint>

class QWidget;

// What the entity commands need of a window: the sub-object deletes of the Edit Geometry tab, the
// bitmap file dialog, the window that owns prompts and the frames of the camera tab. The main
// window implements it, so the commands never include those layers. The selection dispatcher, the
// trees and the workspace panel's frames follow what the commands change through the scene hub
// (scene/SceneHub); notices go to the status line (app/StatusLine).
class EntityHost {
public:
    virtual ~EntityHost() = default;

    // The Delete buttons of the point and polygon frames.
    virtual void cmdEditPtDelete_Click() = 0;
    virtual void cmdDeletePol_Click() = 0;

    // The open-file dialog for bitmaps; "" when cancelled (several: the chosen paths one per line).
    virtual QString GetOpenedBitmapFile(bool several) = 0;
    // The owner of prompts and message boxes.
    virtual QWidget* MainWindow() = 0;
    // Shows the frame of a track or background (kind) alone on the camera, track and background
    // tab, whatever is selected: a track or background that comes back brings its frame up.
    virtual void SetCamWorkspaceFrame(int32_t kind) = 0;
};

// The host the commands report to; null while no main window is loaded.
void SetEntityHost(EntityHost* host);
EntityHost* GetEntityHost();
// The host; an internal error when there is none.
EntityHost& RequireEntityHost();
