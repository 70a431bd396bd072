#include "panels/GroupNameBox.h"

#include "app/ErrorHandling.h"
#include "panels/PropertyTextBox.h"
#include "panels/WorkspacePanel.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/SelectionState.h"
#include "undo/WorldChanged.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>

namespace {

const QString kForm = QStringLiteral("Form1");

template <class Fn> void Handle(const char* procedure, Fn&& body) {
    ReportFailuresOf(kForm, procedure, [&] {
        if (WorkspacePanel* panel = CurrentWorkspacePanel())
            body(*panel->txtSelectedGrpName, *panel);
    });
}

void ShowEngineName(QLineEdit& box) {
    box.setText(GetEntityName(Sel().SelectedEntity()));
}

} // namespace

void txtSelectedGrpName_Change() {
    Handle("txtSelectedGrpName_Change", [](QLineEdit& box, WorkspacePanel& panel) {
        if (panel.tabWorkspace().currentIndex() == 0)
            PropertyTextBox::SetEdited(box, true);
    });
}

void txtSelectedGrpName_KeyPress(int32_t keyAscii) {
    Handle("txtSelectedGrpName_KeyPress", [keyAscii](QLineEdit& box, WorkspacePanel&) {
        if (keyAscii == 13) {
            const QString text = box.text();
            // A group never gets an empty name: the old one stays.
            if (text.isEmpty()) {
                ShowEngineName(box);
            } else {
                // A group without a node keeps its engine name.
                Doc().Rename(EntityGroup, Sel().SelectedEntity(), text);
                // No undo entry, but the world differs from its file.
                MarkWorldChanged();
            }
        } else if (keyAscii == 27) {
            ShowEngineName(box);
        } else {
            return;
        }
        PropertyTextBox::SetEdited(box, false);
    });
}

void txtSelectedGrpName_LostFocus() {
    Handle("txtSelectedGrpName_LostFocus", [](QLineEdit& box, WorkspacePanel&) { ShowEngineName(box); });
}

void txtSelectedGrpName_FollowRename(int32_t handle) {
    Handle("txtSelectedGrpName_FollowRename", [handle](QLineEdit& box, WorkspacePanel&) {
        if (Sel().SelectedEntityType() != EntityGroup || Sel().SelectedEntity() != handle)
            return;
        // Not a change of the user's: the box takes the name as a fill does, with no mark.
        const QSignalBlocker block(box);
        ShowEngineName(box);
        PropertyTextBox::SetEdited(box, false);
    });
}

void ConnectGroupNameBox(WorkspacePanel& panel) {
    new PropertyTextBox(*panel.txtSelectedGrpName, txtSelectedGrpName_KeyPress, txtSelectedGrpName_LostFocus);
    QObject::connect(panel.txtSelectedGrpName, &QLineEdit::textChanged, &panel,
                     [] { txtSelectedGrpName_Change(); });
}
