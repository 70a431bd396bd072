// The Create menu's state and commands: standard groups, cameras, lights, tracks and light maps.
#include "app/Globals.h"
#include "app/LocaleResources.h"
#include "entities/CreateEntities.h"
#include "entities/EntityCommands.h"
#include "entities/TrackLaying.h"
#include "entities/formCreateTrack.h"
#include "mainwindow/Form1.h"
#include "panels/NewObjectModel.h"
#include "panels/NewObjectPanel.h"
#include "panels/WorkspacePanel.h"
#include "panels/trwLight.h"
#include "viewport/ViewportServices.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QTabWidget>
#include <optional>

namespace {

// A light made from the menu leaves the keyboard with the light tree that shows it, as one made
// from the tree's own pop-up does.
void FocusLightTree() {
    if (trwLight* tree = trwLight::Instance())
        tree->setFocus();
}

} // namespace

void Form1::ConnectCreateMenu() {
    for (int i = 0; i < 6; ++i)
        OnMenuCommand(MenuItem(Indexed("mnuStdGroup", i)), "mnuStdGroup_Click",
                      [this, i] { mnuStdGroup_Click(static_cast<int16_t>(i)); });
    OnMenuCommand(MenuItem(QStringLiteral("mnuCamera")), "mnuCamera_Click", [this] { mnuCamera_Click(); });
    OnMenuCommand(MenuItem(QStringLiteral("mnuOmnidirectional")), "mnuOmnidirectional_Click",
                  [this] { mnuOmnidirectional_Click(); });
    OnMenuCommand(MenuItem(QStringLiteral("mnuDirectional")), "mnuDirectional_Click",
                  [this] { mnuDirectional_Click(); });
    OnMenuCommand(MenuItem(QStringLiteral("mnuCircular")), "mnuCircular_Click",
                  [this] { mnuCircular_Click(); });
    OnMenuCommand(MenuItem(QStringLiteral("mnuCustom")), "mnuCustom_Click", [this] { mnuCustom_Click(); });
    OnMenuCommand(MenuItem(QStringLiteral("mnuLightMaps")), "mnuLightMaps_Click",
                  [this] { mnuLightMaps_Click(); });
}

void Form1::mnuCreate_Update() {
    Menu(QStringLiteral("mnuCreate"))->menuAction()->setEnabled(worldLoaded_);
}

void Form1::mnuStdGroup_Click(int16_t index) {
    const char* const kinds[] = {"Plane", "Box", "Sphere", "Cylinder", "Cone", "Torus"};
    if (index >= 0 && index < 6)
        CreateNewObject(QString::fromLatin1(kinds[index]));
}

void Form1::CreateNewObject(const QString& kind) {
    // The kind is found by its fixed name, so the menu builds the same kind in every language; a
    // name of no kind builds nothing, not whatever the panel happens to show.
    const std::optional<NewObjectModel::Kind> found = NewObjectModel::KindOfName(kind);
    tabWorkspace_->setCurrentIndex(1);
    tabWorkspace_Click(0);
    cmbObj_SetText(gStr[3]);
    if (!found || !cmbNewObjType_SetKind(*found))
        return;
    QCoreApplication::processEvents();
    cmdCreate_Click();
}

void Form1::mnuCamera_Click() {
    CreateNewCam();
    tabWorkspace_->setCurrentIndex(2);
}

void Form1::mnuOmnidirectional_Click() {
    tabWorkspace_->setCurrentIndex(5);
    int32_t kind = 0;
    CreateLight(kind);
    FocusLightTree();
}

void Form1::mnuDirectional_Click() {
    tabWorkspace_->setCurrentIndex(5);
    int32_t kind = 1;
    CreateLight(kind);
    FocusLightTree();
}

void Form1::mnuCircular_Click() {
    {
        // The dialog's Ok with its starting count, without showing it.
        formCreateTrack form(this);
        form.cmdOk_Click();
    }
    tabWorkspace_->setCurrentIndex(2);
    frmTrack_Show();
}

void Form1::mnuCustom_Click() {
    StartCustomTrk();
}

void Form1::mnuLightMaps_Click() {
    CreateLightMaps();
}
