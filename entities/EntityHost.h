#pragma once

#include <QString>

class QWidget;

// What the entity commands need of the layers above them: repaints, the selection dispatcher and
// the selection's centre, the tree highlight, the status bar, the workspace panel's Edit Group
// tab, the bitmap file dialog and the window that owns prompts. The main window implements it,
// so the commands never include those layers.
class EntityHost {
public:
    virtual ~EntityHost() = default;

    // Repaints all viewports.
    virtual void UpdateCameras() = 0;
    virtual void ThingsToDoOnSelectedEntityChange() = 0;
    // Moves the tree highlight from the previous selection's node to the current one's.
    virtual void treeViewHighlightCurrentSelectedAndDeHighlightPrevSelected() = 0;
    virtual void UpdateStatusBar() = 0;
    // The Edit Group tab back to "New Object" alone: no single group is selected any more.
    virtual void tabWorkspace_ResetGroupsTabToNewObj() = 0;
    // The open-file dialog for bitmaps; "" when cancelled.
    virtual QString GetOpenedBitmapFile(bool several) = 0;
    // The owner of prompts and message boxes.
    virtual QWidget* MainWindow() = 0;
};

// The host the entity commands report to; null while no main window is loaded.
void SetEntityHost(EntityHost* host);
EntityHost* GetEntityHost();
// The host; an internal error when there is none.
EntityHost& RequireEntityHost();
