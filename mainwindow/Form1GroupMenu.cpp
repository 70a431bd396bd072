// The Group menu's state and commands (group, ungroup, attach, detach, delete, properties), the
// group pop-up's Ungroup and Remove From Group, and the Selection List command.
#include "entities/DeleteCommand.h"
#include "entities/EntityCommands.h"
#include "entities/GroupMenuState.h"
#include "entities/Grouping.h"
#include "mainwindow/Form1.h"
#include "panels/formGrpProperties.h"
#include "selection/SelectionDispatcher.h"
#include "selection/formSelectionWindow.h"

#include <QAction>
#include <QMenu>

void Form1::ConnectGroupMenu() {
    OnMenuCommand(MenuItem(QStringLiteral("mnuGroup")), "mnuGroup_Click", [] { ::mnuGroup_Click(); });
    OnMenuCommand(MenuItem(QStringLiteral("mnuUngroup")), "mnuUngroup_Click",
                  [] { ::mnuGroupMenuUngroup_Click(); });
    OnMenuCommand(MenuItem(QStringLiteral("mnuAttach")), "mnuAttach_Click", [this] { mnuAttach_Click(); });
    OnMenuCommand(MenuItem(QStringLiteral("mnuDetach")), "mnuDetach_Click",
                  [] { ::mnuGroupMenuRemoveFrmGrp_Click(); });
    OnMenuCommand(MenuItem(QStringLiteral("mnuUngroupAll")), "mnuUngroupAll_Click",
                  [] { ::mnuUngroupAll_Click(); });
    OnMenuCommand(MenuItem(QStringLiteral("mnuGrpDelete")), "mnuGrpDelete_Click",
                  [this] { mnuGrpDelete_Click(); });
    OnMenuCommand(MenuItem(QStringLiteral("mnuProperties")), "mnuProperties_Click",
                  [this] { mnuProperties_Click(); });
    OnMenuCommand(MenuItem(QStringLiteral("mnuGroupMenuUngroup")), "mnuGroupMenuUngroup_Click",
                  [] { ::mnuGroupMenuUngroup_Click(); });
    OnMenuCommand(MenuItem(QStringLiteral("mnuGroupMenuRemoveFrmGrp")), "mnuGroupMenuRemoveFrmGrp_Click",
                  [] { ::mnuGroupMenuRemoveFrmGrp_Click(); });
}

void Form1::mnuGrp_Update() {
    // Only the selection dispatcher enables the Group menu again.
    Menu(QStringLiteral("mnuGrp"))->menuAction()->setEnabled(false);
}

void Form1::mnuGroup_ShowOnlyRelavant() {
    const GroupMenuState state = GroupMenuStateForSelection();
    Menu(QStringLiteral("mnuGrp"))->menuAction()->setEnabled(state.enabled);
    const std::pair<const char*, bool> items[] = {
        {"mnuGroup", state.group},           {"mnuUngroup", state.ungroup},       {"mnuAttach", state.attach},
        {"mnuDetach", state.detach},         {"mnuUngroupAll", state.ungroupAll}, {"mnuGrpDelete", state.del},
        {"mnuProperties", state.properties},
    };
    for (const auto& [name, shown] : items)
        MenuItem(QLatin1String(name))->setVisible(shown);
}

void Form1::mnuAttach_Click() {
    // The window attaches the group chosen there to the selected group and records it.
    formSelectionWindow::SetSelectionType(1, 0, 0, 1, 2, 0);
    formSelectionWindow::ShowModal(this);
}

void Form1::mnuGrpDelete_Click() {
    // The Delete command's group branch: the menu offers Delete only with one group selected.
    DeleteSelected();
}

void Form1::mnuProperties_Click() {
    formGrpProperties::ShowModal(this);
}

void Form1::ShowSelectionWindow() {
    if (worldLoaded_)
        ::ShowSelectionWindow();
}
