#include "panels/GroupNameBox.h"

#include "app/ErrorHandling.h"
#include "engine/Qor.h"
#include "panels/WorkspacePanel.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/SceneTreeNodes.h"
#include "scene/SelectionState.h"
#include "undo/WorldChanged.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>

namespace {

const QString kForm = QStringLiteral("Form1");

template <class Fn> void Handle(const char* procedure, Fn&& body) {
    ReportFailuresOf(kForm, procedure, [&] {
        if (WorkspacePanel* panel = CurrentWorkspacePanel())
            body(*panel->txtSelectedGrpName, *panel);
    });
}

void SetEdited(QLineEdit& box, bool edited) {
    QFont font = box.font();
    font.setItalic(edited);
    box.setFont(font);
}

void ShowEngineName(QLineEdit& box) {
    box.setText(GetEntityName(SelectedEntity));
}

// Enter and Esc, and leaving the box.
class GroupNameBoxEvents : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                txtSelectedGrpName_KeyPress(13);
                return true;
            }
            if (key == Qt::Key_Escape) {
                txtSelectedGrpName_KeyPress(27);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Switching to another window or opening the box's own menu does not leave the box.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                txtSelectedGrpName_LostFocus();
        }
        return false;
    }
};

} // namespace

void txtSelectedGrpName_Change() {
    Handle("txtSelectedGrpName_Change", [](QLineEdit& box, WorkspacePanel& panel) {
        if (panel.tabWorkspace().currentIndex() == 0)
            SetEdited(box, true);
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
                // The node first: a group without a node keeps its engine name.
                RequireSceneTreeNodes().SetNodeText(TreeNodeKey(EntityGroup, SelectedEntity), text);
                QOR_group_set_name(SelectedEntity, text.toLocal8Bit().constData());
                // No undo entry, but the world differs from its file.
                MarkWorldChanged();
            }
        } else if (keyAscii == 27) {
            ShowEngineName(box);
        } else {
            return;
        }
        SetEdited(box, false);
    });
}

void txtSelectedGrpName_LostFocus() {
    Handle("txtSelectedGrpName_LostFocus", [](QLineEdit& box, WorkspacePanel&) { ShowEngineName(box); });
}

void ConnectGroupNameBox(WorkspacePanel& panel) {
    panel.txtSelectedGrpName->installEventFilter(new GroupNameBoxEvents(&panel));
    QObject::connect(panel.txtSelectedGrpName, &QLineEdit::textChanged, &panel,
                     [] { txtSelectedGrpName_Change(); });
}
