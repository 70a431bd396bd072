// The round trip's step kinds: each reaches its commands the way the user does, through the main
// window's menus, tool bars, panels, trees, viewports and dialogs, choosing what it works on from
// the world it meets.
#include "app/LocaleResources.h"
#include "mainwindow/Form1.h"
#include "panels/DoubleSpinner.h"
#include "panels/KeyedTree.h"
#include "panels/NewObjectPanel.h"
#include "panels/WorkspacePanel.h"
#include "panels/trwCamTrackBK.h"
#include "panels/trwGroupView.h"
#include "panels/trwLight.h"
#include "scene/EntityType.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "tests/roundtrip/RoundTripSession.h"
#include "transform/frmTransformParameters.h"
#include "viewport/picWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

namespace {

using S = RoundTripSession;

constexpr int kEditGroupTab = 1;

WorkspacePanel& Workspace() {
    return *CurrentWorkspacePanel();
}

// A random point of a viewport.
QPoint AnyPixel(S& s, int view) {
    const picWindow& w = s.View(view);
    return {s.Draw(std::max(1, w.width())), s.Draw(std::max(1, w.height()))};
}

// -------------------------------------------------------------------------------------------
// Selection

void TreeClick(S& s) {
    KeyedTree* trees[] = {trwGroupView::Instance(), trwGroupView::Instance(), trwCamTrackBK::Instance(),
                          trwLight::Instance()};
    KeyedTree& tree = *trees[s.Draw(4)];
    const std::vector<QTreeWidgetItem*> nodes = S::Nodes(tree);
    if (nodes.empty())
        return;
    QTreeWidgetItem* node = s.Pick(nodes);
    s.Do("click in a scene tree", Recording::Selection, [&] { s.ClickNode(tree, node); });
}

void SelectAllOrInvert(S& s) {
    const bool all = s.Chance(0.5);
    s.Do(all ? "Select All" : "Select Invert", Recording::Selection,
         [&] { s.Choose(all ? QStringLiteral("mnuSelectAll") : QStringLiteral("mnuSelectInvert")); });
}

void RectangleSelect(S& s) {
    const int view = s.Draw(4);
    const QPoint a = AnyPixel(s, view), b = AnyPixel(s, view);
    const Qt::KeyboardModifiers keys[] = {Qt::NoModifier, Qt::NoModifier, Qt::ControlModifier,
                                          Qt::ShiftModifier};
    const Qt::KeyboardModifiers held = keys[s.Draw(4)];
    s.Choose(QStringLiteral("Select"));
    s.Do("a selection rectangle", Recording::Selection, [&] { s.DragInView(view, a, b, held); });
}

// The Edit Group tab's modes (no entry): New Object, Edit Geometry with Point or Polygon, Edit
// Texture; or the track frame's Track and Point.
void EditMode(S& s) {
    s.Do("an edit mode", Recording::Undoable, [&] {
        WorkspacePanel& panel = Workspace();
        if (SelectedEntityType == EntityTrack) {
            s.ShowTab(2);
            panel.ChooseEntry(*panel.cmbTrackPoint, s.Chance(0.7) ? gStr[6] : QStringLiteral("Track"));
            return;
        }
        s.ShowTab(kEditGroupTab);
        const int mode = s.Draw(4);
        if (mode == 0) {
            panel.ChooseEntry(*panel.cmbObj, gStr[3]);
        } else if (mode == 3) {
            panel.ChooseEntry(*panel.cmbObj, gStr[5]);
        } else {
            panel.ChooseEntry(*panel.cmbObj, gStr[4]);
            panel.ChooseEntry(*panel.cmbObjEditGeom, mode == 1 ? gStr[6] : gStr[10]);
        }
    });
}

// -------------------------------------------------------------------------------------------
// Entities

// An undeleted entity comes back shown, whether it was hidden or not.
DumpComparison Undeleting() {
    DumpComparison how;
    how.hiddenMayShow = true;
    return how;
}

void Delete(S& s) {
    s.Do(
        "Edit > Delete", Recording::Undoable, [&] { s.Choose(QStringLiteral("mnuDelete")); }, Undeleting());
}

void Hide(S& s) {
    const char* items[] = {"mnuHideSelected", "mnuHideUnSelected", "mnuUnhideAll"};
    const char* item = items[s.Draw(3)];
    s.Do(std::string("View > ") + item, Recording::Undoable, [&] { s.Choose(QLatin1String(item)); });
}

void Group(S& s) {
    s.nextInput = QStringLiteral("grp") + QString::number(s.Draw(100));
    s.Do("Group > Group", Recording::Undoable, [&] { s.Choose(QStringLiteral("mnuGroup")); });
}

void Ungroup(S& s) {
    // The dissolved group is undeleted by the Undo.
    s.Do(
        "Group > Ungroup", Recording::Undoable, [&] { s.Choose(QStringLiteral("mnuUngroup")); },
        Undeleting());
}

void RemoveFromGroup(S& s) {
    s.Do("Group > Detach (remove from group)", Recording::Undoable,
         [&] { s.Choose(QStringLiteral("mnuDetach")); });
}

void CreateEntity(S& s) {
    const char* items[] = {"mnuCamera", "mnuOmnidirectional", "mnuDirectional"};
    const char* item = items[s.Draw(3)];
    s.Do(std::string("Create > ") + item, Recording::Undoable, [&] { s.Choose(QLatin1String(item)); });
}

void Primitive(S& s) {
    const char* kinds[] = {"Plane", "Box", "Sphere", "Cylinder", "Cone", "Torus"};
    const int kind = s.Draw(6);
    s.Do(std::string("New Object > ") + kinds[kind], Recording::Undoable, [&] {
        s.ShowTab(kEditGroupTab);
        Workspace().ChooseEntry(*Workspace().cmbObj, gStr[3]);
        if (!cmbNewObjType_SetKind(QLatin1String(kinds[kind])))
            return;
        NewObjectPanel& panel = *CurrentNewObjectPanel();
        for (DoubleSpinner* dim : panel.spnBoxDim)
            if (dim->isVisible())
                dim->SetValue(std::round(s.DrawBetween(1, 6) * 10) / 10);
        for (QSpinBox* seg : panel.spnBoxSegments)
            if (seg->isVisible())
                seg->setValue(std::max(seg->minimum(), 1 + s.Draw(4)));
        QTest::mouseClick(panel.cmdCreate, Qt::LeftButton);
    });
}

// -------------------------------------------------------------------------------------------
// Transforms

// The numeric transform dialog, opened by a right click on the Move, Rotate or Scale button, with
// values typed into its boxes, closed with Esc.
void NumericTransform(S& s) {
    const int type = s.Draw(3);
    const char* buttons[] = {"Move", "Rotate", "Scale"};
    QToolBar* bar = s.Form().Toolbar1(2);
    QAction* button = bar->findChild<QAction*>(QLatin1String(buttons[type]));
    const int boxes = 1 + s.Draw(3);
    std::vector<std::pair<int, double>> values;
    for (int i = 0; i < boxes; ++i) {
        const int axis = s.Draw(3);
        const double value = type == 0   ? std::round(s.DrawBetween(-5, 5) * 100) / 100
                             : type == 1 ? std::round(s.DrawBetween(-90, 90))
                                         : std::round(s.DrawBetween(0.5, 2) * 100) / 100;
        values.emplace_back(axis, value);
    }
    // TODO(undofix: Undo of Mirror, Bevel and Scale Object turns a stored normal whose length is
    // not 1 into a unit normal): compare normals by direction until that mend is merged.
    DumpComparison how;
    how.normalDirectionsOnly = type == 2;
    s.Do(
        std::string("numeric ") + buttons[type], Recording::Undoable,
        [&] {
            button->trigger();
            const QWidget* widget = bar->widgetForAction(button);
            const QPoint at = widget->geometry().center();
            s.WithModal(
                [&] {
                    s.Form().Toolbar1_MouseUp(2, 2, 0, static_cast<float>(at.x()),
                                              static_cast<float>(at.y()));
                },
                [&](QWidget& modal) {
                    auto* dialog = qobject_cast<frmTransformParameters*>(&modal);
                    if (dialog) {
                        for (const auto& [axis, value] : values) {
                            QLineEdit* box = type == 0   ? dialog->txtOffset(axis)
                                             : type == 1 ? dialog->txtWRotate(axis)
                                                         : dialog->txtWScale(axis);
                            if (!box->isEnabled())
                                continue;
                            box->setFocus();
                            box->setText(QString::number(value));
                            QTest::keyClick(box, Qt::Key_Return);
                        }
                    }
                    QTest::keyClick(&modal, Qt::Key_Escape);
                });
        },
        how);
}

} // namespace

const std::vector<RoundTripKind>& RoundTripKinds() {
    static const std::vector<RoundTripKind> kinds = {
        {"tree click", TreeClick},
        {"select all or invert", SelectAllOrInvert},
        {"rectangle select", RectangleSelect},
        {"edit mode", EditMode},
        {"delete", Delete},
        {"hide", Hide},
        {"group", Group},
        {"ungroup", Ungroup},
        {"remove from group", RemoveFromGroup},
        {"create entity", CreateEntity},
        {"primitive", Primitive},
        {"numeric transform", NumericTransform},
    };
    return kinds;
}
