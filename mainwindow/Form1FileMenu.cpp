// The File menu's state and commands. New, Open, Add World, Save and Save As are the world
// document's, the recent files the recent-files list's.
#include "app/ErrorHandling.h"
#include "mainwindow/Form1.h"
#include "mainwindow/WorldDocument.h"
#include "plugins/mdlPlugins.h"
#include "undo/UndoReplay.h"

#include <QAction>
#include <QMenu>

void Form1::ConnectFileMenu() {
    connect(MenuItem(QStringLiteral("mnuCloseFile")), &QAction::triggered, this,
            [this] { mnuCloseFile_Click(); });
    connect(MenuItem(QStringLiteral("mnuExit")), &QAction::triggered, this, [this] { mnuExit_Click(); });
    // Plug-in formats arrive as further elements whose data is the plug-in's index.
    QMenu* import = Menu(QStringLiteral("mnuImportFile"));
    connect(import, &QMenu::triggered, this, [this, import](QAction* a) {
        const int16_t index = static_cast<int16_t>(import->actions().indexOf(a));
        if (index > 0)
            mnuImport_Click(index);
    });
    QMenu* exportMenu = Menu(QStringLiteral("mnuExportFile"));
    connect(exportMenu, &QMenu::triggered, this, [this, exportMenu](QAction* a) {
        const int16_t index = static_cast<int16_t>(exportMenu->actions().indexOf(a));
        if (index > 0)
            mnuExport_Click(index);
    });
}

void Form1::mnuFile_Update() {
    for (const char* n : {"mnuCloseFile", "mnuSave", "mnuSaveAs"})
        MenuItem(QString::fromLatin1(n))->setEnabled(worldLoaded_);
    // A plug-in format reads into the open world or writes from it: there must be one.
    for (const char* n : {"mnuImportFile", "mnuExportFile"})
        Menu(QString::fromLatin1(n))->menuAction()->setEnabled(worldLoaded_);
}

void Form1::mnuCloseFile_Click() {
    // The world of the entry being undone or redone must stay while it is replayed.
    if (RefuseWhileReplayingUndo(QStringLiteral("Close")))
        return;
    ReportFailuresOf(kForm, "mnuCloseFile_Click", [&] {
        if (!AskToSaveChanges(*this))
            return;
        UnloadWorld(*this);
        for (QWidget* view : picWindow_)
            view->update();
        mnu_Update();
    });
}

void Form1::mnuExit_Click() {
    ReportFailuresOf(kForm, "mnuExit_Click", [&] {
        if (!AskToSaveChanges(*this))
            return;
        UnloadWorld(*this);
        close();
    });
}

void Form1::mnuImport_Click(int16_t index) {
    ReportFailuresOf(kForm, "mnuImport_Click", [&] {
        if (!worldLoaded_)
            return;
        const QList<QAction*> items = Menu(QStringLiteral("mnuImportFile"))->actions();
        const int32_t k = items.value(index) ? items.value(index)->data().toString().toInt() : 0;
        // The plug-in's failure is reported by its name; what it imported before still counts.
        GuardPluginStep(
            k, QStringLiteral("Import"), [&] { PluginImport(k); }, false);
        UpdateStatusBar();
    });
}

void Form1::mnuExport_Click(int16_t index) {
    ReportFailuresOf(kForm, "mnuExport_Click", [&] {
        if (!worldLoaded_)
            return;
        const QList<QAction*> items = Menu(QStringLiteral("mnuExportFile"))->actions();
        const int32_t k = items.value(index) ? items.value(index)->data().toString().toInt() : 0;
        GuardPluginStep(
            k, QStringLiteral("Export"), [&] { PluginExport(k); }, false);
    });
}
