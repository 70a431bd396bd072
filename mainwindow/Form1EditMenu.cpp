// The Edit menu's state and commands. Hold and Fetch are the world document's.
#include "app/ErrorHandling.h"
#include "app/frmPrefrences.h"
#include "entities/EntityCommands.h"
#include "mainwindow/Form1.h"

#include <QAction>

void Form1::ConnectEditMenu() {
    connect(MenuItem(QStringLiteral("mnuDelete")), &QAction::triggered, this, [this] { mnuDelete_Click(); });
    connect(MenuItem(QStringLiteral("mnuPreference")), &QAction::triggered, this,
            [this] { mnuPreference_Click(); });
}

void Form1::mnuEdit_Update() {
    for (const char* n : {"mnuUndo", "mnuRedo", "mnuSelectAll", "mnuSelectInvert", "mnuHold", "mnuFetch"})
        MenuItem(QString::fromLatin1(n))->setEnabled(worldLoaded_);
}

void Form1::mnuDelete_Click() {
    ReportFailuresOf(kForm, "mnuDelete_Click", [] { DeleteSelected(); });
}

void Form1::mnuPreference_Click() {
    ReportFailuresOf(kForm, "mnuPreference_Click", [&] {
        frmPrefrences preferences(*this, this);
        preferences.exec();
    });
}
