// The Group menu's state and commands (group, ungroup, attach, detach, delete, properties).
#include "mainwindow/Form1.h"

#include <QMenu>

void Form1::ConnectGroupMenu() {
    // No command of the Group menu is built yet.
}

void Form1::mnuGrp_Update() {
    // Only the selection dispatcher enables the Group menu again.
    Menu(QStringLiteral("mnuGrp"))->menuAction()->setEnabled(false);
}
