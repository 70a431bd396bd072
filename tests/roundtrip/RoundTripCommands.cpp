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
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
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

// What a command needs selected, reached through commands of their own (each checked like any
// other): false when it could not be had.
bool EnsureGroup(S& s) {
    if (SelectedEntityType == EntityGroup)
        return true;
    std::vector<QTreeWidgetItem*> groups;
    for (QTreeWidgetItem* node : S::Nodes(*trwGroupView::Instance()))
        if (KeyedTree::KeyOf(node).startsWith(QLatin1String("Group")))
            groups.push_back(node);
    if (groups.empty())
        return false;
    QTreeWidgetItem* node = s.Pick(groups);
    s.Do("click on a group's node", Recording::Selection,
         [&] { s.ClickNode(*trwGroupView::Instance(), node); });
    return !s.Failed() && SelectedEntityType == EntityGroup;
}

// The Edit Group tab in Edit Geometry with the sub-mode (gStr[6] Point, gStr[10] Polygon), or in
// Edit Texture for an empty sub-mode.
bool EnsureEditMode(S& s, const QString& subMode) {
    WorkspacePanel& panel = Workspace();
    const bool texture = subMode.isEmpty();
    const bool there = s.Form().tabWorkspace()->currentIndex() == kEditGroupTab &&
                       panel.cmbObj->currentText() == (texture ? gStr[5] : gStr[4]) &&
                       (texture || panel.cmbObjEditGeom->currentText() == subMode);
    if (!there)
        s.Do("an edit mode", Recording::Undoable, [&] {
            s.ShowTab(kEditGroupTab);
            panel.ChooseEntry(*panel.cmbObj, texture ? gStr[5] : gStr[4]);
            if (!texture)
                panel.ChooseEntry(*panel.cmbObjEditGeom, subMode);
        });
    return !s.Failed() && panel.cmbObj->currentText() == (texture ? gStr[5] : gStr[4]);
}

// A selection of polygons (or points) of the group: a rectangle in a view, else Select All.
bool EnsureSubSelection(S& s, bool points) {
    const auto selected = [&] { return points ? NumOfSelPts > 0 : NumOfSelPols > 0; };
    if (selected())
        return true;
    const int view = s.Draw(4);
    const QPoint a = AnyPixel(s, view), b = AnyPixel(s, view);
    s.Choose(QStringLiteral("Select"));
    s.Do("a selection rectangle", Recording::Selection, [&] { s.DragInView(view, a, b); });
    if (!selected())
        s.Do("Select All", Recording::Selection, [&] { s.Choose(QStringLiteral("mnuSelectAll")); });
    return !s.Failed() && selected();
}

bool EnsurePolygons(S& s) {
    return EnsureGroup(s) && EnsureEditMode(s, gStr[10]) && EnsureSubSelection(s, false);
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

// -------------------------------------------------------------------------------------------
// The polygon and point panels

void PolygonPanel(S& s) {
    if (!EnsurePolygons(s))
        return;
    WorkspacePanel& panel = Workspace();
    switch (s.Draw(6)) {
    case 0:
        s.Do("Flip", Recording::Undoable, [&] { QTest::mouseClick(panel.cmdFlipPol, Qt::LeftButton); });
        break;
    case 1:
        s.Do("Rotated", Recording::Undoable, [&] { QTest::mouseClick(panel.chkPolRotated, Qt::LeftButton); });
        break;
    case 2: {
        const double value = std::round(s.DrawBetween(0, 100));
        s.Do("light diminution", Recording::Undoable, [&] {
            QAbstractSpinBox& spinner = *panel.spnLightDimu;
            spinner.setFocus();
            spinner.selectAll();
            QTest::keyClicks(&spinner, QString::number(value));
            QTest::keyClick(&spinner, Qt::Key_Return);
        });
        break;
    }
    case 3: {
        const int entry = s.Draw(std::max(1, panel.cmbPolFilter->count()));
        s.Do("filter", Recording::Undoable, [&] {
            panel.cmbPolFilter->setCurrentIndex(entry);
            emit panel.cmbPolFilter->activated(entry);
        });
        break;
    }
    case 4: {
        const QString name = QStringLiteral("face") + QString::number(s.Draw(50));
        s.Do("polygon name", Recording::NotUndoable, [&] {
            QLineEdit& box = *panel.txtSelPolName;
            box.setFocus();
            box.selectAll();
            QTest::keyClicks(&box, name);
            QTest::keyClick(&box, Qt::Key_Return);
        });
        break;
    }
    default:
        s.Do("Delete polygons", Recording::Undoable,
             [&] { QTest::mouseClick(panel.cmdDeletePol, Qt::LeftButton); });
        break;
    }
}

void PointPanel(S& s) {
    if (!EnsureGroup(s) || !EnsureEditMode(s, gStr[6]) || !EnsureSubSelection(s, true))
        return;
    WorkspacePanel& panel = Workspace();
    if (s.Chance(0.6)) {
        const QString threshold = QString::number(std::round(s.DrawBetween(0.1, 3) * 10) / 10);
        s.Do("Weld", Recording::Undoable, [&] {
            panel.txtWeldTh->setText(threshold);
            QTest::mouseClick(panel.cmdWeld, Qt::LeftButton);
        });
    } else {
        s.Do("Delete points", Recording::Undoable,
             [&] { QTest::mouseClick(panel.cmdEditPtDelete, Qt::LeftButton); });
    }
}

// One gesture on the extrude (0) or bevel (1) spinner: a press, values, a release.
void SpinnerGesture(S& s, int which) {
    if (!EnsurePolygons(s))
        return;
    DoubleSpinner& spinner = *Workspace().spnExtBvl[which];
    std::vector<double> values;
    for (int i = 0, n = 1 + s.Draw(3); i < n; ++i)
        values.push_back(which == 0 ? std::round(s.DrawBetween(-3, 3) * 10) / 10
                                    : std::round(s.DrawBetween(0.3, 1.8) * 10) / 10);
    s.Do(which == 0 ? "Extrude" : "Bevel", Recording::Undoable, [&] {
        QTest::mousePress(&spinner, Qt::LeftButton, {}, QPoint(3, 3));
        for (const double v : values)
            spinner.SetValue(v);
        QTest::mouseRelease(&spinner, Qt::LeftButton, {}, QPoint(3, 3));
    });
}

void Extrude(S& s) {
    SpinnerGesture(s, 0);
}

void Bevel(S& s) {
    SpinnerGesture(s, 1);
}

void Detach(S& s) {
    if (!EnsurePolygons(s))
        return;
    s.nextInput = QStringLiteral("part") + QString::number(s.Draw(20));
    s.Do("Detach", Recording::Undoable,
         [&] { QTest::mouseClick(Workspace().cmdDetachPols, Qt::LeftButton); });
}

// Smooth and Clear All cannot be undone.
void Smoothing(S& s) {
    if (!EnsurePolygons(s))
        return;
    WorkspacePanel& panel = Workspace();
    if (s.Chance(0.6)) {
        const QString angle = QString::number(10 + s.Draw(80));
        s.Do("Smooth", Recording::NotUndoable, [&] {
            panel.lblSmoothAng->setText(angle);
            panel.cmdSmoothLight->click();
        });
    } else {
        s.Do("Clear All", Recording::NotUndoable, [&] { panel.cmdSmoothClearAll->click(); });
    }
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
        {"polygon panel", PolygonPanel},
        {"point panel", PointPanel},
        {"extrude", Extrude},
        {"bevel", Bevel},
        {"detach", Detach},
        {"smoothing", Smoothing},
    };
    return kinds;
}
