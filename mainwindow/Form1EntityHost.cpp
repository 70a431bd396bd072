/*
 * Passes what the entity commands ask of their host on to free functions, through one file-wide
 * object that holds the main window. Installing registers that object and the entities' life cycle
 * together; removing clears both and forgets the window.
 */
#include "mainwindow/Form1EntityHost.h"

#include "entities/EntityDelete.h"
#include "entities/EntityDeletes.h"
#include "entities/EntityHost.h"
#include "entities/Grouping.h"
#include "mainwindow/Form1.h"
#include "panels/WorkspacePanel.h"
#include "scene/EntityType.h"
#include "selection/PointSelection.h"
#include "selection/SelectionHost.h"
#include "selection/SubObjectDelete.h"
#include "textures/BitmapFileDialog.h"
#include "undo/EntityLifeCycle.h"
#include "viewport/ViewportServices.h"

namespace {

class Form1EntityHost : public EntityHost {
public:
    // The leading :: picks the free function; without it the method would call itself without end.
    void cmdEditPtDelete_Click() override { ::cmdEditPtDelete_Click(); }
    void cmdDeletePol_Click() override { ::cmdDeletePol_Click(); }

    QString GetOpenedBitmapFile(bool several) override { return ::GetOpenedBitmapFile(window, several); }
    QWidget* MainWindow() override { return window; }
    // Any kind other than EntityBackground selects frmTrack.
    void SetCamWorkspaceFrame(int32_t kind) override {
        ::SetCamWorkspaceFrame(kind == EntityBackground ? CamWorkspaceFrame::frmBackground
                                                        : CamWorkspaceFrame::frmTrack);
    }

    QWidget* window = nullptr;
};

Form1EntityHost gHost;

} // namespace

void InstallForm1EntityHost(QWidget* mainWindow) {
    // Set before the host is registered, so a command reaching it finds the window.
    gHost.window = mainWindow;
    SetEntityHost(&gHost);
    SetEntityLifeCycle(&EntityDeletes());
}

void RemoveForm1EntityHost() {
    // If another host has been installed since, it and the life cycle stay untouched.
    if (GetEntityHost() == &gHost) {
        SetEntityHost(nullptr);
        SetEntityLifeCycle(nullptr);
        gHost.window = nullptr;
    }
}

// The hierarchy records' host: deleting groups for good lives with the entity commands.
void Form1::DeleteGroupPermanently(int32_t group) {
    ::DeleteGroupPermanently(group);
}
