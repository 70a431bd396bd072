// The round trip's step kinds: each reaches its commands the way the user does, through the main
// window's menus, tool bars, panels, trees, viewports and dialogs, choosing what it works on from
// the world it meets.
#include "app/AsyncKeyState.h"
#include "app/ColorDialog.h"
#include "app/Globals.h"
#include "app/LocaleResources.h"
#include "app/UpDownCounter.h"
#include "engine/Qor.h"
#include "mainwindow/Form1.h"
#include "panels/DoubleSpinner.h"
#include "panels/IntSpinner.h"
#include "panels/KeyedTree.h"
#include "panels/NewObjectPanel.h"
#include "panels/WorkspacePanel.h"
#include "panels/formSurfaceSimplification.h"
#include "panels/trwCamTrackBK.h"
#include "panels/trwGroupView.h"
#include "panels/trwLight.h"
#include "scene/Document.h"
#include "scene/EngineProjection.h"
#include "scene/EntityType.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "selection/ObjectSelection.h"
#include "selection/formSelectionWindow.h"
#include "simplify/SurfSimpli.h"
#include "tests/roundtrip/RoundTripSession.h"
#include "textures/TexturesPanel.h"
#include "textures/formAnimation.h"
#include "textures/formTrnsClrPcrWindow.h"
#include "textures/frmTextureMapping.h"
#include "transform/formAlign.h"
#include "transform/frmTransformParameters.h"
#include "viewport/camera.h"
#include "viewport/picWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <cmath>

namespace {

using S = RoundTripSession;

// Index of the tab in the form's tabWorkspace(). It is both compared with currentIndex() and
// handed to ShowTab, so the two uses must stay in step with the tab order.
constexpr int kEditGroupTab = 1;

// Looks the panel up anew on each call and dereferences it unchecked, so a workspace panel has to
// exist before a step that uses it runs.
WorkspacePanel& Workspace() {
    return *CurrentWorkspacePanel();
}

// A random point of a viewport.
QPoint AnyPixel(S& s, int view) {
    // The size is raised to at least 1 so that Draw gets a usable bound even for a collapsed
    // viewport. The braced list evaluates its draws left to right, so x is drawn before y and the
    // same random sequence gives the same point.
    const picWindow& w = s.View(view);
    return {s.Draw(std::max(1, w.width())), s.Draw(std::max(1, w.height()))};
}

// The groups right below the root group.
std::vector<int32_t> UndoRoundTripTopGroups() {
    std::vector<int32_t> groups;
    // The walk over the root's included groups can also meet groups that sit deeper, hence the
    // test of each one's father. Handle 0 ends the list.
    for (int32_t g = QOR_group_get_first_included_group(Doc().RootGroup); g != 0;
         g = QOR_group_get_next_included_group(Doc().RootGroup, g))
        if (QOR_group_get_father_group(g) == Doc().RootGroup)
            groups.push_back(g);
    return groups;
}

// What a command needs selected, reached through commands of their own (each checked like any
// other): false when it could not be had.
bool EnsureGroup(S& s) {
    // A group that is already selected is kept as it is, so calling this twice in a row issues no
    // second command and draws no random number.
    if (Sel().SelectedEntityType() == EntityGroup)
        return true;
    // Group nodes are told from others by their key, which starts with "Group", not by their
    // label, which the user can rename.
    std::vector<QTreeWidgetItem*> groups;
    for (QTreeWidgetItem* node : S::Nodes(*trwGroupView::Instance()))
        if (KeyedTree::KeyOf(node).startsWith(QLatin1String("Group")))
            groups.push_back(node);
    if (groups.empty())
        return false;
    // The node is chosen before the command starts, so the action only replays a choice already
    // made.
    QTreeWidgetItem* node = s.Pick(groups);
    s.Do("click on a group's node", Recording::Selection,
         [&] { s.ClickNode(*trwGroupView::Instance(), node); });
    // The selection is read back instead of trusting the click: a click that missed or selected
    // something else makes the step give up rather than work on the wrong entity.
    return !s.Failed() && Sel().SelectedEntityType() == EntityGroup;
}

// The Edit Group tab in Edit Geometry with the sub-mode (gStr[6] Point, gStr[10] Polygon), or in
// Edit Texture for an empty sub-mode.
bool EnsureEditMode(S& s, const QString& subMode) {
    // The function first compares the tab and the combo boxes with the wanted mode and issues a
    // command only when something differs. A step that finds the mode already set adds nothing to
    // the sequence.
    WorkspacePanel& panel = Workspace();
    const bool texture = subMode.isEmpty();
    // In Edit Texture the geometry combo box has no say, so its text is compared only when a
    // sub-mode was asked for.
    const bool there = s.Form().tabWorkspace()->currentIndex() == kEditGroupTab &&
                       panel.cmbObj->currentText() == (texture ? gStr[5] : gStr[4]) &&
                       (texture || panel.cmbObjEditGeom->currentText() == subMode);
    if (!there)
        s.Do("an edit mode", Recording::Undoable, [&] {
            s.ShowTab(kEditGroupTab);
            // The main mode is chosen before the sub-mode, because Point and Polygon are choices
            // within Edit Geometry.
            panel.ChooseEntry(*panel.cmbObj, texture ? gStr[5] : gStr[4]);
            if (!texture)
                panel.ChooseEntry(*panel.cmbObjEditGeom, subMode);
        });
    return !s.Failed() && panel.cmbObj->currentText() == (texture ? gStr[5] : gStr[4]);
}

// A selection of polygons (or points) of the group: a rectangle in a view, else Select All.
bool EnsureSubSelection(S& s, bool points) {
    // A lambda rather than a stored flag, since the counts must be read afresh after each attempt
    // to select. The points argument decides which of the two counts matters.
    const auto selected = [&] { return points ? Sel().NumOfSelPts() > 0 : Sel().NumOfSelPols() > 0; };
    if (selected())
        return true;
    // One of the four viewports, 0 to 3. Both corners come from that same view, as pixel positions
    // mean nothing in another one.
    const int view = s.Draw(4);
    const QPoint a = AnyPixel(s, view), b = AnyPixel(s, view);
    // The Select tool has to be active before the drag, or the drag would be taken by whatever
    // tool was last in use. Choosing it is not a command of its own here, so it stays outside Do.
    s.Choose(QStringLiteral("Select"));
    s.Do("a selection rectangle", Recording::Selection, [&] { s.DragInView(view, a, b); });
    // A random rectangle can easily enclose nothing, so Select All is the fallback that makes an
    // empty result unlikely. It fails only when the group has nothing to select.
    if (!selected())
        s.Do("Select All", Recording::Selection, [&] { s.Choose(QStringLiteral("mnuSelectAll")); });
    return !s.Failed() && selected();
}

// The order matters: the edit mode belongs to a selected group, and the rectangle selects polygons
// only in the Polygon sub-mode. The first part that fails ends the chain, so on true a group is
// selected, polygon editing is on and at least one polygon is selected.
bool EnsurePolygons(S& s) {
    return EnsureGroup(s) && EnsureEditMode(s, gStr[10]) && EnsureSubSelection(s, false);
}

// -------------------------------------------------------------------------------------------
// Selection

void TreeClick(S& s) {
    // The group tree stands in the list twice, so it is drawn in two cases of four, and the camera
    // and light trees in one each.
    KeyedTree* trees[] = {trwGroupView::Instance(), trwGroupView::Instance(), trwCamTrackBK::Instance(),
                          trwLight::Instance()};
    KeyedTree& tree = *trees[s.Draw(4)];
    const std::vector<QTreeWidgetItem*> nodes = S::Nodes(tree);
    if (nodes.empty())
        return;
    // The draw happens only once the tree is known to have nodes, since an empty list leaves
    // nothing to pick from.
    QTreeWidgetItem* node = s.Pick(nodes);
    s.Do("click in a scene tree", Recording::Selection, [&] { s.ClickNode(tree, node); });
}

void SelectAllOrInvert(S& s) {
    // One draw settles both the label and the menu item, so the name under which the step is
    // reported matches what was chosen.
    const bool all = s.Chance(0.5);
    s.Do(all ? "Select All" : "Select Invert", Recording::Selection,
         [&] { s.Choose(all ? QStringLiteral("mnuSelectAll") : QStringLiteral("mnuSelectInvert")); });
}

void RectangleSelect(S& s) {
    const int view = s.Draw(4);
    const QPoint a = AnyPixel(s, view), b = AnyPixel(s, view);
    // Plain drags fill two of the four places; Ctrl and Shift, which bear on how a drag joins the
    // existing selection, have one each.
    const Qt::KeyboardModifiers keys[] = {Qt::NoModifier, Qt::NoModifier, Qt::ControlModifier,
                                          Qt::ShiftModifier};
    const Qt::KeyboardModifiers held = keys[s.Draw(4)];
    s.Choose(QStringLiteral("Select"));
    s.Do("a selection rectangle", Recording::Selection, [&] { s.DragInView(view, a, b, held); });
}

// The Edit Group tab's modes (no entry): New Object, Edit Geometry with Point or Polygon, Edit
// Texture; or the track frame's Track and Point.
void EditMode(S& s) {
    // The mode is decided inside the action because the selected entity's type chooses between the
    // track frame and the Edit Group tab, and the type is looked up at that moment.
    s.Do("an edit mode", Recording::Undoable, [&] {
        WorkspacePanel& panel = Workspace();
        // With a track selected, the step goes to the track frame's tab and returns, so the Edit
        // Group combo boxes are left alone. Point comes up in about seven cases of ten.
        if (Sel().SelectedEntityType() == EntityTrack) {
            s.ShowTab(2);
            panel.ChooseEntry(*panel.cmbTrackPoint, s.Chance(0.7) ? gStr[6] : QStringLiteral("Track"));
            return;
        }
        s.ShowTab(kEditGroupTab);
        // Of the four values, 0 is New Object, 3 is Edit Texture, and both 1 (Point) and 2
        // (Polygon) are Edit Geometry, which therefore gets half of the draws.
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
    // Sets the one tolerance the undelete cases need and leaves the rest of the comparison at its
    // defaults. Delete, Ungroup and the plug-in's Delete pass it on; adding further tolerances
    // here would loosen the check for all three.
    DumpComparison how;
    how.hiddenMayShow = true;
    return how;
}

// Nothing is arranged beforehand: the menu item works on whatever the earlier steps left selected,
// be it an entity, some polygons or nothing.
void Delete(S& s) {
    s.Do(
        "Edit > Delete", Recording::Undoable, [&] { s.Choose(QStringLiteral("mnuDelete")); }, Undeleting());
}

// The item's own name goes into the label, so a report tells which of the three menu items ran. As
// with Delete, the present selection is taken as it is.
void Hide(S& s) {
    const char* items[] = {"mnuHideSelected", "mnuHideUnSelected", "mnuUnhideAll"};
    const char* item = items[s.Draw(3)];
    s.Do(std::string("View > ") + item, Recording::Undoable, [&] { s.Choose(QLatin1String(item)); });
}

void Group(S& s) {
    // The name has to be waiting in nextInput before the menu item is chosen, since the command
    // asks for it while Choose is still running. With only grp0 to grp99 to draw from, the same
    // name can turn up again.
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
    // The menu item is drawn once and used for both the label and the choice, as in Hide.
    const char* item = items[s.Draw(3)];
    s.Do(std::string("Create > ") + item, Recording::Undoable, [&] { s.Choose(QLatin1String(item)); });
}

void Primitive(S& s) {
    const char* kinds[] = {"Plane", "Box", "Sphere", "Cylinder", "Cone", "Torus"};
    const int kind = s.Draw(6);
    s.Do(std::string("New Object > ") + kinds[kind], Recording::Undoable, [&] {
        // The kind can be set only after the Edit Group tab is shown and New Object chosen, since
        // that is where the kind's panel lives.
        s.ShowTab(kEditGroupTab);
        Workspace().ChooseEntry(*Workspace().cmbObj, gStr[3]);
        // When the kind cannot be set, the action ends without pressing Create, so no object of
        // some other kind is made under this label.
        if (!cmbNewObjType_SetKind(QLatin1String(kinds[kind])))
            return;
        NewObjectPanel& panel = *CurrentNewObjectPanel();
        // Which spinners are visible depends on the kind just chosen, so the hidden ones are
        // passed over and the number of draws varies with the kind. Sizes are rounded to one
        // decimal: 3.14159 becomes 31.4159, then 31, then 3.1. They run from 1 to 6, so no size is
        // zero.
        for (DoubleSpinner* dim : panel.spnBoxDim)
            if (dim->isVisible())
                dim->SetValue(std::round(s.DrawBetween(1, 6) * 10) / 10);
        // Draws 1 to 4 segments but respects the spinner's lower limit: with a minimum of 3, a
        // draw of 1 or 2 gives 3, and 4 stays 4.
        for (IntSpinner* seg : panel.spnBoxSegments)
            if (seg->isVisible())
                seg->setValue(std::max(seg->minimum(), 1 + s.Draw(4)));
        // Create is pressed last, when the sizes and segments are in place.
        QTest::mouseClick(panel.cmdCreate, Qt::LeftButton);
    });
}

// -------------------------------------------------------------------------------------------
// Transforms

// The numeric transform dialog, opened by a right click on the Move, Rotate or Scale button, with
// values typed into its boxes, closed with Esc.
void NumericTransform(S& s) {
    // This number selects the tool button, the range of the values and the dialog's boxes alike: 0
    // moves, 1 rotates, 2 scales. A change to one of the three choices must be made in the others
    // too.
    const int type = s.Draw(3);
    const char* buttons[] = {"Move", "Rotate", "Scale"};
    QToolBar* bar = s.Form().Toolbar1(2);
    QAction* button = bar->findChild<QAction*>(QLatin1String(buttons[type]));
    // One to three entries are typed, each for an axis drawn on its own, so an axis can come up
    // twice. The later entry then goes into the same box after the earlier one was committed.
    const int boxes = 1 + s.Draw(3);
    std::vector<std::pair<int, double>> values;
    for (int i = 0; i < boxes; ++i) {
        const int axis = s.Draw(3);
        // Offsets lie within -5 and 5 and factors within 0.5 and 2, both to two decimals (1.2345
        // becomes 123.45, then 123, then 1.23); rotations are whole numbers from -90 to 90. A
        // factor cannot reach zero, which would flatten the object for good.
        const double value = type == 0   ? std::round(s.DrawBetween(-5, 5) * 100) / 100
                             : type == 1 ? std::round(s.DrawBetween(-90, 90))
                                         : std::round(s.DrawBetween(0.5, 2) * 100) / 100;
        values.emplace_back(axis, value);
    }
    DumpComparison how;
    s.Do(
        std::string("numeric ") + buttons[type], Recording::Undoable,
        [&] {
            // Triggering the button first makes its tool the current one, as a user's ordinary
            // click would, before the right click asks for the dialog.
            button->trigger();
            const QWidget* widget = bar->widgetForAction(button);
            // A widget's geometry() is relative to its parent, here the tool bar, so the centre is
            // already in the coordinates of the tool bar's mouse handler and needs no mapping.
            const QPoint at = widget->geometry().center();
            s.WithModal(
                [&] {
                    // This call opens the dialog and comes back only after it has closed.
                    // WithModal therefore takes a second function, which works the dialog while
                    // this one is still waiting.
                    s.Form().Toolbar1_MouseUp(2, 2, 0, static_cast<float>(at.x()),
                                              static_cast<float>(at.y()));
                },
                [&](QWidget& modal) {
                    // A modal window of another type is not filled in but still gets the Esc
                    // below.
                    auto* dialog = qobject_cast<frmTransformParameters*>(&modal);
                    if (dialog) {
                        for (const auto& [axis, value] : values) {
                            QLineEdit* box = type == 0   ? dialog->txtOffset(axis)
                                             : type == 1 ? dialog->txtWRotate(axis)
                                                         : dialog->txtWScale(axis);
                            // A disabled box would not take the entry from a user either, so it is
                            // skipped; if every drawn box is disabled, the dialog closes with
                            // nothing entered.
                            if (!box->isEnabled())
                                continue;
                            box->setFocus();
                            // setText replaces the old text in one go, but does not count as the
                            // user finishing an edit. The Return that follows commits the value.
                            box->setText(QString::number(value));
                            QTest::keyClick(box, Qt::Key_Return);
                        }
                    }
                    // Sent whatever the window turned out to be, because a modal window left open
                    // would keep the opening call from returning.
                    QTest::keyClick(&modal, Qt::Key_Escape);
                });
        },
        how);
}

// -------------------------------------------------------------------------------------------
// The polygon and point panels

void PolygonPanel(S& s) {
    // Each case below relies on what this establishes: polygon editing with a non-empty selection.
    // When that cannot be had, the step ends quietly.
    if (!EnsurePolygons(s))
        return;
    WorkspacePanel& panel = Workspace();
    // Six equally likely cases; the value 5 has no label of its own and falls to the default,
    // which deletes the polygons.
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
            // The current text is selected first so that the typed digits replace it; otherwise
            // typing 42 into a box showing 70 would add to the 70. Return then commits the number.
            QAbstractSpinBox& spinner = *panel.spnLightDimu;
            spinner.setFocus();
            spinner.selectAll();
            QTest::keyClicks(&spinner, QString::number(value));
            QTest::keyClick(&spinner, Qt::Key_Return);
        });
        break;
    }
    case 3: {
        // The bound is at least 1 so that an empty filter list still gives Draw a usable range.
        const int entry = s.Draw(std::max(1, panel.cmbPolFilter->count()));
        s.Do("filter", Recording::Undoable, [&] {
            // setCurrentIndex alone does not emit activated, which Qt keeps for a choice made by
            // the user. The signal is therefore emitted by hand after the index is set, in the
            // order a user's choice would bring.
            panel.cmbPolFilter->setCurrentIndex(entry);
            emit panel.cmbPolFilter->activated(entry);
        });
        break;
    }
    case 4: {
        // Names come from face0 to face49, so several polygons can end up with the same one.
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
    // The counterpart of EnsurePolygons for points: the same three conditions in the same order,
    // with the Point sub-mode and the count of selected points.
    if (!EnsureGroup(s) || !EnsureEditMode(s, gStr[6]) || !EnsureSubSelection(s, true))
        return;
    WorkspacePanel& panel = Workspace();
    if (s.Chance(0.6)) {
        // A threshold from 0.1 to 3 in tenths, so a weld is never asked for with zero distance.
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
    // Both gestures work on the selected polygons, so the spinner is not touched before there are
    // some.
    if (!EnsurePolygons(s))
        return;
    DoubleSpinner& spinner = *Workspace().spnExtBvl[which];
    // One to three values in tenths. Extrusion runs from -3 to 3 and so goes inwards as well as
    // outwards; bevel runs from 0.3 to 1.8, on both sides of 1. The loop's limit is drawn once, in
    // its first clause, not on every pass.
    std::vector<double> values;
    for (int i = 0, n = 1 + s.Draw(3); i < n; ++i)
        values.push_back(which == 0 ? std::round(s.DrawBetween(-3, 3) * 10) / 10
                                    : std::round(s.DrawBetween(0.3, 1.8) * 10) / 10);
    s.Do(which == 0 ? "Extrude" : "Bevel", Recording::Undoable, [&] {
        // The press opens the gesture and the release ends it, so the values in between, say 1.5,
        // -0.4 and 2, belong to one command. Setting them outside the press and release would make
        // separate changes of them. Both ends use the same pixel, so the mouse itself drags
        // nothing.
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
    // The new part's name has to be in place before the button is pressed, for the same reason as
    // the group name in Group.
    s.nextInput = QStringLiteral("part") + QString::number(s.Draw(20));
    s.Do("Detach", Recording::Undoable,
         [&] { QTest::mouseClick(Workspace().cmdDetachPols, Qt::LeftButton); });
}

// Smooth and Clear All cannot be undone.
void Smoothing(S& s) {
    if (!EnsurePolygons(s))
        return;
    WorkspacePanel& panel = Workspace();
    // Six cases in ten smooth at a whole angle from 10 to 89; the others clear the smoothing.
    if (s.Chance(0.6)) {
        const QString angle = QString::number(10 + s.Draw(80));
        s.Do("Smooth", Recording::NotUndoable, [&] {
            // The angle is written before the button is clicked, since Smooth works with the angle
            // the panel shows.
            panel.lblSmoothAng->setText(angle);
            panel.cmdSmoothLight->click();
        });
    } else {
        s.Do("Clear All", Recording::NotUndoable, [&] { panel.cmdSmoothClearAll->click(); });
    }
}

// -------------------------------------------------------------------------------------------
// Dialogs of the tool bars and menus

template <class W> W* Child(QWidget& window, const QString& name) {
    // Searches the window's descendants at every depth and gives null when no child has both the
    // name and the type. Click, Step and TypeInto accept null, so a control that a dialog lacks is
    // passed over.
    return window.findChild<W*>(name);
}

// A click on the button; a check box or radio button takes it on its indicator, since a wide
// one takes no click beyond its caption.
void Click(QAbstractButton* button) {
    // A missing or disabled button is ignored rather than treated as a failure, so a driver
    // written for one dialog can meet another without crashing.
    if (!button || !button->isEnabled())
        return;
    QPoint at = button->rect().center();
    const bool check = qobject_cast<QCheckBox*>(button) != nullptr;
    if (check || qobject_cast<QRadioButton*>(button)) {
        QStyleOptionButton option;
        // The style works out the indicator's rectangle from this option, which needs the button's
        // own rectangle and state filled in first.
        option.initFrom(button);
        at = button->style()
                 ->subElementRect(check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator,
                                  &option, button)
                 .center();
    }
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
}

// Presses an up-down's arrow count times (up for a positive count).
void Step(UpDownCounter* counter, int count) {
    // A count of 3 presses the up arrow three times, -2 presses the down arrow twice and 0 presses
    // nothing. The result is relative to the number the counter showed at first.
    if (!counter)
        return;
    for (int i = 0; i < std::abs(count); ++i)
        QTest::mouseClick(count > 0 ? counter->UpButton() : counter->DownButton(), Qt::LeftButton);
}

void TypeInto(QLineEdit* box, const QString& text) {
    if (!box)
        return;
    // Selecting the old text makes the typed text replace it. The characters arrive as single key
    // presses, so whatever the box does on each key also happens here, and Return commits the
    // entry.
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

void Fog(S& s) {
    const bool colour = s.Chance(0.6);
    // The colour is drawn and stored even when its button will not be pressed, so the draws that
    // follow do not depend on that choice. It must be set before the dialog opens.
    s.nextColour = ColorValue(s.Draw(256), s.Draw(256), s.Draw(256));
    // From -2 to 3: the intensity can go down, stay or go up.
    const int steps = s.Draw(6) - 2;
    s.Do("fog", Recording::Undoable, [&] {
        s.WithModal([&] { s.Choose(QStringLiteral("Atmosphere")); },
                    [&](QWidget& dialog) {
                        if (colour)
                            Click(Child<QPushButton>(dialog, QStringLiteral("cmdColor")));
                        Step(Child<UpDownCounter>(dialog, QStringLiteral("updwnIntensity")), steps);
                        // This dialog is closed with Esc, not with an OK button, so the colour and
                        // the steps have to be entered before this key.
                        QTest::keyClick(&dialog, Qt::Key_Escape);
                    });
    });
}

void Duplicate(S& s) {
    if (!EnsureGroup(s))
        return;
    // Zero to two presses on top of the count the dialog opens with, not the count itself.
    const int copies = s.Draw(3);
    std::array<QString, 3> offsets;
    // Whole offsets from -4 to 4, one for each axis. All three can be zero, which puts the copies
    // where the original is.
    for (QString& o : offsets)
        o = QString::number(s.Draw(9) - 4);
    s.Do("Duplicate", Recording::Undoable, [&] {
        s.WithModal([&] { s.Choose(QStringLiteral("Duplicate")); },
                    [&](QWidget& dialog) {
                        Step(Child<UpDownCounter>(dialog, QStringLiteral("updwnCopies")), copies);
                        for (int i = 0; i < 3; ++i)
                            TypeInto(Child<QLineEdit>(dialog, Indexed("txtOffset", i)),
                                     offsets[static_cast<size_t>(i)]);
                        // Pressed last, once the number of copies and the offsets are committed.
                        Click(Child<QPushButton>(dialog, QStringLiteral("cmdOk")));
                    });
    });
}

void Mirror(S& s) {
    if (!EnsureGroup(s))
        return;
    // One of seven options; Indexed joins the base name and this number into the name of the radio
    // button to look for.
    const int axis = s.Draw(7);
    const bool copy = s.Chance(0.4);
    DumpComparison how;
    s.Do(
        "Mirror", Recording::Undoable,
        [&] {
            s.WithModal([&] { s.Choose(QStringLiteral("Mirror")); },
                        [&](QWidget& dialog) {
                            Click(Child<QRadioButton>(dialog, Indexed("opnAxis", axis)));
                            // A click toggles a check box, so it is touched only when a copy is
                            // wanted.
                            if (copy)
                                Click(Child<QCheckBox>(dialog, QStringLiteral("chkCopy")));
                            Click(Child<QPushButton>(dialog, QStringLiteral("cmdOk")));
                        });
        },
        how);
}

// The align dialog for a target picked in a viewport, as the Align tool's pick opens it.
void Align(S& s) {
    // These kinds are turned away before anything is drawn, so the step costs nothing when the
    // selection cannot be aligned.
    if (Sel().SelectedEntityType() == EntityNone || Sel().SelectedEntityType() == EntityTrack ||
        Sel().SelectedEntityType() == EntityBackground)
        return;
    // Each target carries its entity type beside its handle, because the dialog needs both and
    // handles of different kinds are kept in separate lists.
    std::vector<std::pair<int32_t, int32_t>> targets;
    for (const int32_t g : UndoRoundTripTopGroups())
        targets.emplace_back(EntityGroup, g);
    // Only cameras whose save flag is 1 are offered; the walk passes over the others. The lights
    // below are filtered in the same way.
    for (int32_t c = QOR_camera_get_first_camera(); c != 0; c = QOR_camera_get_next_camera(c))
        if (QOR_camera_get_save_flag(c) == 1)
            targets.emplace_back(EntityCamera, c);
    for (int32_t l = QOR_light_get_first_light(); l != 0; l = QOR_light_get_next_light(l))
        if (QOR_light_get_save_flag(l) == 1)
            targets.emplace_back(EntityLight, l);
    if (targets.empty())
        return;
    // The selected object is not taken out of the list, so it can be drawn as its own target.
    const auto [kind, target] = s.Pick(targets);
    // Each axis is wanted in six cases of ten, independently, so anything from no axis to all
    // three can come up.
    std::array<bool, 3> axes{};
    for (bool& a : axes)
        a = s.Chance(0.6);
    const int current = s.Draw(4), other = s.Draw(4);
    s.Do("Align", Recording::Undoable, [&] {
        // The dialog is opened directly with the drawn target, which replaces the pick in the
        // viewport; from here on it is driven like the others.
        s.WithModal([&] { formAlign::ShowModal(&s.Form(), kind, target); },
                    [&](QWidget& window) {
                        auto* dialog = qobject_cast<formAlign*>(&window);
                        if (!dialog)
                            return QTest::keyClick(&window, Qt::Key_Escape);
                        // The boxes may open ticked or clear, and a click toggles. Comparing first
                        // means each one ends in the wanted state: wanted on and already on gives
                        // no click.
                        for (int k = 0; k < 3; ++k)
                            if (dialog->chkCoordinate(k)->isChecked() != axes[static_cast<size_t>(k)])
                                Click(dialog->chkCoordinate(k));
                        // The reference options of the two objects are drawn separately from 0 to
                        // 3, so they need not be alike.
                        Click(dialog->opnCurrObj(current));
                        Click(dialog->opnTargetObj(other));
                        Click(Child<QPushButton>(window, QStringLiteral("cmdOk")));
                    });
    });
}

// The Undo of a replacement gives the group it took out back as it was, hidden or not.
void Bend(S& s) {
    if (!EnsureGroup(s))
        return;
    const int axis = s.Draw(3);
    // Whole numbers from -180 to 180 for the angle and from 0 to 360 for the direction. An angle
    // of 0 is possible and leaves nothing to bend.
    const double angle = std::round(s.DrawBetween(-180, 180));
    const double direction = std::round(s.DrawBetween(0, 360));
    s.Do("Bend", Recording::Undoable, [&] {
        s.WithModal(
            [&] { s.Choose(QStringLiteral("Bend")); },
            [&](QWidget& dialog) {
                Click(Child<QRadioButton>(dialog, Indexed("opnAlongAxis", axis)));
                // The pairs tie each spinner's name to its value so that both go through the same
                // typing. A spinner that is not found is skipped, and the other one is still
                // filled in.
                for (const auto& [name, value] : {std::pair{"spnAng", angle}, std::pair{"spnDir", direction}})
                    if (auto* spinner = Child<QDoubleSpinBox>(dialog, QLatin1String(name))) {
                        spinner->setFocus();
                        spinner->selectAll();
                        QTest::keyClicks(spinner, QString::number(value));
                        QTest::keyClick(spinner, Qt::Key_Return);
                    }
                Click(Child<QPushButton>(dialog, QStringLiteral("cmdOk")));
            });
    });
}

void Displace(S& s) {
    if (!EnsureGroup(s))
        return;
    const int axis = s.Draw(3);
    // From -3 to 3 in tenths; a negative strength pushes the other way and zero is possible.
    const QString strength = QString::number(std::round(s.DrawBetween(-3, 3) * 10) / 10);
    // The file has to be set before the dialog opens, because its bitmap button asks for one while
    // the driver is at work. The draw needs the session's pictures to be non-empty.
    s.nextFile = s.pictures[static_cast<size_t>(s.Draw(static_cast<int>(s.pictures.size())))];
    s.Do("Displace", Recording::Undoable, [&] {
        s.WithModal([&] { s.Choose(QStringLiteral("Displace")); },
                    [&](QWidget& dialog) {
                        // The picture comes first, then the strength and the axis. Esc closes the
                        // dialog, so nothing entered after it would count.
                        Click(Child<QPushButton>(dialog, QStringLiteral("cmdBitmap")));
                        TypeInto(Child<QLineEdit>(dialog, QStringLiteral("txtStrength")), strength);
                        // The axis last, so no text box holds the focus when the window closes.
                        Click(Child<QRadioButton>(dialog, Indexed("opnDir", axis)));
                        QTest::keyClick(&dialog, Qt::Key_Escape);
                    });
    });
}

// Light maps cannot be undone.
void LightMaps(S& s) {
    s.Do("Light Maps", Recording::NotUndoable, [&] {
        s.WithModal([&] { s.Choose(QStringLiteral("mnuLightMaps")); },
                    [&](QWidget& dialog) {
                        // The upper size is typed before the lower one. With 16 and 4 the maps
                        // stay small, which also keeps the computation short.
                        TypeInto(Child<QLineEdit>(dialog, QStringLiteral("txtMaxSize")),
                                 QStringLiteral("16"));
                        TypeInto(Child<QLineEdit>(dialog, QStringLiteral("txtMinSize")), QStringLiteral("4"));
                        Click(Child<QPushButton>(dialog, QStringLiteral("cmdCompute")));
                        // Compute may have closed the dialog already. Esc is sent only while it is
                        // still showing, so the key does not go to a window that is finished.
                        if (dialog.isVisible())
                            QTest::keyClick(&dialog, Qt::Key_Escape);
                    });
    });
}

// The selection window's choice of several objects.
void SelectionWindow(S& s) {
    // How long the list is becomes known only once the window is open, so 64 choices are drawn
    // beforehand and reused in turn for longer lists: item 70 takes choice 6.
    std::vector<bool> chosen(64);
    for (size_t i = 0; i < chosen.size(); ++i)
        chosen[i] = s.Chance(0.4);
    // Opening the window makes a sub-group's top-level group the selection without recording
    // it: that group is selected first, as a command of its own.
    if (Sel().SelectedEntityType() == EntityGroup &&
        QOR_group_get_father_group(Sel().SelectedEntity()) != Doc().RootGroup) {
        const int32_t top = GetTopMostFatherGrpExcludingRootGrp(Sel().SelectedEntity());
        // Tree keys are the kind followed by the handle, such as "Group12" for handle 12. If the
        // tree has no such node, the click is left out and the window opens with the selection as
        // it stands.
        if (QTreeWidgetItem* node =
                trwGroupView::Instance()->FindNode(QStringLiteral("Group") + QString::number(top)))
            s.Do("click on a group's node", Recording::Selection,
                 [&] { s.ClickNode(*trwGroupView::Instance(), node); });
    }
    s.Do("the selection window", Recording::Selection, [&] {
        s.WithModal([&] { s.Choose(QStringLiteral("Selection List")); },
                    [&](QWidget& window) {
                        auto* dialog = qobject_cast<formSelectionWindow*>(&window);
                        if (!dialog)
                            return QTest::keyClick(&window, Qt::Key_Escape);
                        QListWidget& list = *dialog->CurrList();
                        // Each item is set either way, so entries the window had already marked
                        // are cleared when their choice is false.
                        for (int i = 0; i < list.count(); ++i)
                            list.item(i)->setSelected(chosen[static_cast<size_t>(i) % chosen.size()]);
                        // The window's own handler is called instead of pressing its button; it
                        // reads the list as just marked.
                        dialog->cmdOk_Click();
                    });
    });
}

// Group > Attach: the selection window's groups attached to the selected group.
void Attach(S& s) {
    if (!EnsureGroup(s))
        return;
    // Drawn ahead for the same reason as in SelectionWindow, but with three in ten, so fewer
    // groups are attached at once. Attaching is a nesting of groups, so a long run would otherwise
    // soon leave few at the top.
    std::vector<bool> chosen(64);
    for (size_t i = 0; i < chosen.size(); ++i)
        chosen[i] = s.Chance(0.3);
    s.Do("Group > Attach", Recording::Undoable, [&] {
        s.WithModal([&] { s.Choose(QStringLiteral("mnuAttach")); },
                    [&](QWidget& window) {
                        auto* dialog = qobject_cast<formSelectionWindow*>(&window);
                        if (!dialog)
                            return QTest::keyClick(&window, Qt::Key_Escape);
                        QListWidget& list = *dialog->CurrList();
                        for (int i = 0; i < list.count(); ++i)
                            list.item(i)->setSelected(chosen[static_cast<size_t>(i) % chosen.size()]);
                        // Accepting the window is what performs the attachment, within the same
                        // command as the menu choice.
                        dialog->cmdOk_Click();
                    });
    });
}

// The group properties dialog marks the world changed; it cannot be undone.
void GroupProperties(S& s) {
    if (!EnsureGroup(s))
        return;
    // One property is changed each time: 0 the colour, 1 the chkGrpDyn box, 2 the first dimension.
    const int what = s.Draw(3);
    // The dimension, from 1 to 8, and the colour are both drawn whatever property is changed, so
    // the choice of property does not shift the later draws.
    const QString dimension = QString::number(1 + s.Draw(8));
    s.nextColour = ColorValue(s.Draw(256), s.Draw(256), s.Draw(256));
    s.Do("group properties", Recording::NotUndoable, [&] {
        s.WithModal([&] { s.Choose(QStringLiteral("mnuProperties")); },
                    [&](QWidget& dialog) {
                        if (what == 0)
                            Click(Child<QPushButton>(dialog, QStringLiteral("cmdColor")));
                        else if (what == 1)
                            Click(Child<QCheckBox>(dialog, QStringLiteral("chkGrpDyn")));
                        else
                            TypeInto(Child<QLineEdit>(dialog, QStringLiteral("txtGrpDim_0")), dimension);
                        // Pressed for all three properties, since the dialog takes them over on
                        // OK.
                        Click(Child<QPushButton>(dialog, QStringLiteral("cmdOk")));
                    });
    });
}

// -------------------------------------------------------------------------------------------
// The scene trees' own commands

void CircularTrack(S& s) {
    s.Do("Create > Track > Circular", Recording::Undoable, [&] { s.Choose(QStringLiteral("mnuCircular")); });
}

// New on a folder of the camera tree, or on the light tree.
void TreeNew(S& s) {
    // Values 0 to 2 index the folders below; 3 stands for the light tree, whose New needs no
    // folder and is done with at once.
    const int which = s.Draw(4);
    if (which == 3) {
        s.Do("New light (light tree)", Recording::Undoable,
             [&] { s.ChooseFromPopup(QStringLiteral("mnuLightMenu"), QStringLiteral("mnuLightMenuNew")); });
        return;
    }
    // These are the folders' tree keys as FindNode expects them, and they also complete the step's
    // label.
    const char* folders[] = {"CAMERA", "TRACK", "BACKGROUND"};
    KeyedTree& tree = *trwCamTrackBK::Instance();
    QTreeWidgetItem* folder = tree.FindNode(QLatin1String(folders[which]));
    if (!folder)
        return;
    // The camera tree's menu works on the tree's current node, so the folder is clicked first, as
    // a command of its own.
    s.Do("click on a folder", Recording::Selection, [&] { s.ClickNode(tree, folder); });
    // Set for every folder, though not every kind of new entity asks for a file; it must be there
    // before New is chosen in case it does.
    s.nextFile = s.pictures[static_cast<size_t>(s.Draw(static_cast<int>(s.pictures.size())))];
    // A track's New asks circular or custom: a circular one of some points.
    const int points = s.Draw(4);
    s.Do(std::string("New ") + folders[which], Recording::Undoable, [&] {
        s.WithModal(
            [&] {
                // A menu item that cannot be reached leaves the world unchanged. The note with the
                // tree's current key keeps that from passing for a New that worked.
                if (!s.ChooseFromPopup(QStringLiteral("mnuCamTrkBkMenu"),
                                       QStringLiteral("mnuCamTrkBkMenuNew")))
                    s.Note("New is out of reach; the tree's node is " +
                           trwCamTrackBK_SelectedKey().toStdString());
            },
            [&](QWidget& dialog) {
                // The controls that a dialog does not have are skipped by Click and Step, so the
                // same driver suits a dialog with only an OK button. For the circular track, zero
                // to three points are added to the starting number.
                Click(Child<QPushButton>(dialog, QStringLiteral("cmdCircular")));
                Step(Child<UpDownCounter>(dialog, QStringLiteral("updwnNumOfPts")), points);
                Click(Child<QPushButton>(dialog, QStringLiteral("cmdOk")));
            });
    });
}

// F2 on a node, a new label typed.
void Rename(S& s) {
    KeyedTree* trees[] = {trwGroupView::Instance(), trwCamTrackBK::Instance(), trwLight::Instance()};
    KeyedTree& tree = *trees[s.Draw(3)];
    std::vector<QTreeWidgetItem*> nodes;
    // In the camera and light trees the top-level nodes are folders and are left out; in the group
    // tree the top-level nodes can be renamed too.
    for (QTreeWidgetItem* node : S::Nodes(tree))
        if (node->parent() || &tree == trwGroupView::Instance())
            nodes.push_back(node);
    if (nodes.empty())
        return;
    QTreeWidgetItem* node = s.Pick(nodes);
    const QString name = QStringLiteral("n") + QString::number(s.Draw(30));
    s.Do("rename", Recording::Undoable, [&] {
        s.ClickNode(tree, node);
        // F2 edits the tree's current item, so the node is made current explicitly, even if the
        // click did not do it.
        tree.setCurrentItem(node);
        QTest::keyClick(&tree, Qt::Key_F2);
        // While an item is being edited, Qt makes its editor a child of the tree's viewport, which
        // is where it is looked for. If the node opens no editor, nothing is typed and the label
        // stays.
        if (auto* editor = tree.viewport()->findChild<QLineEdit*>()) {
            editor->setText(name);
            QTest::keyClick(editor, Qt::Key_Return);
        }
        // Lets the work the edit has queued, such as disposing of the editor, finish inside the
        // command and not spill over into the next one.
        QApplication::processEvents();
    });
}

// Save Current of the camera tree copies the focused view into the camera; it records nothing.
void SaveCurrentView(S& s) {
    // Camera nodes are known by keys that start with "Camera"; the folders and the tracks and
    // backgrounds in the same tree do not match.
    std::vector<QTreeWidgetItem*> cameras;
    KeyedTree& tree = *trwCamTrackBK::Instance();
    for (QTreeWidgetItem* node : S::Nodes(tree))
        if (KeyedTree::KeyOf(node).startsWith(QLatin1String("Camera")))
            cameras.push_back(node);
    if (cameras.empty())
        return;
    QTreeWidgetItem* node = s.Pick(cameras);
    s.Do("click on a camera", Recording::Selection, [&] { s.ClickNode(tree, node); });
    // The view the camera took is moved first, or there is nothing new to keep.
    s.Do("Zoom Extents", Recording::Undoable, [&] { s.Choose(QStringLiteral("Zoom Extents")); });
    // Comes after the click and the zoom because it works on the tree's current camera and the
    // view as it then stands. Each of the three is a command of its own.
    s.Do("Save Current", Recording::NotUndoable, [&] {
        s.ChooseFromPopup(QStringLiteral("mnuCamTrkBkMenu"), QStringLiteral("mnuCamTrkBkMenuSaveCurrent"));
    });
}

// -------------------------------------------------------------------------------------------
// Textures

TexturesPanel& Textures() {
    return *TexturesPanel::Instance();
}

// The textures tab shown and a node of the folder ("MAP" or "ANIMATION", or either when empty)
// clicked; false when the folder has no node.
bool ClickTexture(S& s, const QString& folder = QString()) {
    // The tab must be showing before the click, since positions in a hidden tree are not settled.
    s.ShowTab(TexturesPanel::kTab);
    std::vector<QTreeWidgetItem*> nodes;
    QTreeWidget& tree = *Textures().trwTextures;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = tree.topLevelItem(i);
        // A folder matches by its stored key, by its exact label, or by a label that begins with
        // the name in any letter case, so "ANIMATION" also finds "Animations". An empty name skips
        // the test and takes in every folder.
        if (!folder.isEmpty() && top->data(0, Qt::UserRole).toString() != folder && top->text(0) != folder &&
            !top->text(0).startsWith(folder, Qt::CaseInsensitive))
            continue;
        for (int k = 0; k < top->childCount(); ++k)
            nodes.push_back(top->child(k));
    }
    if (nodes.empty())
        return false;
    QTreeWidgetItem* node = s.Pick(nodes);
    // Scrolling also opens collapsed parents and brings the node into view. Without it
    // visualItemRect could give an empty or outside rectangle, and the click would miss.
    tree.scrollToItem(node);
    QApplication::processEvents();
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, tree.visualItemRect(node).center());
    QApplication::processEvents();
    // Reports whether the click truly made the node current, so callers do not go on with a
    // different texture.
    return tree.currentItem() == node;
}

void ApplyTexture(S& s) {
    // 0 is the group, 1 its selected polygons. The same number indexes the two apply buttons, so
    // it fixes both what must be selected and which button is pressed.
    const int index = s.Draw(2);
    if (index == 0 ? !EnsureGroup(s) : !EnsurePolygons(s))
        return;
    s.Do(index == 0 ? "apply a texture to the group" : "apply a texture to the polygons", Recording::Undoable,
         [&] {
             // The texture is clicked inside the action, after the selection is ready. With no
             // texture to click, the button is not pressed.
             if (ClickTexture(s))
                 QTest::mouseClick(Textures().cmdTextureApplyToSel[index], Qt::LeftButton);
         });
}

void PlanarMap(S& s) {
    // The empty sub-mode asks for Edit Texture, and false asks for polygons: the mapping is laid
    // on polygons, though it is set in texture mode.
    if (!EnsureGroup(s) || !EnsureEditMode(s, QString()) || !EnsureSubSelection(s, false))
        return;
    const int option = s.Draw(4);
    QWidget& frame = *Workspace().frmEditTexture;
    s.Do("Planar Map", Recording::Undoable, [&] {
        // The controls are sought below the texture frame only, so a control of the same name in
        // another frame is not picked up by mistake.
        Click(Child<QRadioButton>(frame, QStringLiteral("opnNormal_%1").arg(option)));
        Click(Child<QPushButton>(frame, QStringLiteral("cmdPlanarMap")));
    });
}

// The texture-map editor: a band selection of texture points, or a drag of the selected ones
// with Move, Rotate or Scale, or Mirror.
void TextureMapEditor(S& s) {
    if (!EnsureGroup(s) || !EnsureEditMode(s, QString()))
        return;
    // The editor is a single shared window which this step leaves open, so a later step can find
    // it loaded and its texture points still selected.
    frmTextureMapping& editor = frmTextureMapping::Instance();
    if (!editor.Loaded) {
        s.Do("open the texture-map editor", Recording::Undoable, [&] {
            Click(Child<QPushButton>(*Workspace().frmEditTexture, QStringLiteral("cmdEditTexture")));
        });
        // Opening can fail to bring up a window, and everything below needs its view, so the step
        // ends here in that case.
        if (!editor.Loaded || !editor.Window())
            return;
        // A fixed size gives bands and drags room to work in. The window must be shown and its
        // events handled before the view's width and height are read.
        editor.Window()->resize(500, 500);
        (void)QTest::qWaitForWindowExposed(editor.Window());
        QApplication::processEvents();
    }
    QWidget& view = *editor.View();
    const auto anywhere = [&] {
        return QPoint(s.Draw(std::max(1, view.width())), s.Draw(std::max(1, view.height())));
    };
    // Plays a whole drag: the pointer arrives with no button down, the left button is pressed,
    // three moves lead to the end point and the button is released there.
    const auto drag = [&](QPoint from, QPoint to) {
        QMouseEvent hover(QEvent::MouseMove, QPointF(from), view.mapToGlobal(QPointF(from)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &hover);
        QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, from);
        for (int k = 1; k <= 3; ++k) {
            // The moves lie at one, two and three thirds of the way, rounded to pixels: from 0 to
            // 10 they are 3, 7 and 10. The last falls exactly on the end point, so the release
            // brings no further travel.
            const QPoint at = from + (to - from) * k / 3;
            // Built by hand because the held button has to travel with the event. In Qt a move
            // names no button as its cause, but lists the left one among those held down.
            QMouseEvent move(QEvent::MouseMove, QPointF(at), view.mapToGlobal(QPointF(at)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&view, &move);
        }
        QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, to);
        QApplication::processEvents();
    };
    // A band is drawn when nothing is selected, which the tools below need, and otherwise in three
    // cases of ten.
    if (editor.SelPts().count == 0 || s.Chance(0.3)) {
        // Now and then the whole view, so there is something to transform.
        const bool whole = s.Chance(0.4);
        // The corners lie one pixel inside the view; a view 500 pixels wide gives 1 to 498.
        const QPoint a = whole ? QPoint(1, 1) : anywhere();
        const QPoint b = whole ? QPoint(view.width() - 2, view.height() - 2) : anywhere();
        s.Do("texture points band", Recording::Selection, [&] {
            editor.Button(QStringLiteral("Select"))->trigger();
            drag(a, b);
        });
    }
    // Asked again because the band may have caught no point; the draw of a selected point further
    // down needs at least one.
    if (editor.SelPts().count == 0 || s.Failed())
        return;
    // 1 to 3 index the tool names below, and 4 is Mirror, which is a button press without a drag.
    const int what = 1 + s.Draw(4);
    if (what == 4) {
        // Mirror flips along the axes whose keys are held: X (or 1) and Y (or 2).
        const int axes = 1 + s.Draw(3);
        s.Do("texture points Mirror", Recording::Undoable, [&] {
            AsyncKeyState& keys = AsyncKeyState::Instance();
            // The two low bits stand for the axes: 1 holds X, 2 holds Y and 3 holds both. At least
            // one key is therefore down.
            if (axes & 1)
                keys.Press('X');
            if (axes & 2)
                keys.Press('Y');
            editor.Button(QStringLiteral("Mirror"))->trigger();
            // The simulated keys stay down until cleared, and left down they would count as held
            // in later steps.
            keys.Clear();
        });
    } else {
        // The empty first entry makes the tool's number its index.
        const char* tools[] = {"", "Move", "Rotate", "Scale"};
        // From a selected point, so the press takes the selection.
        const TexPointList& selected = editor.SelPts();
        // The list is used from index 1, so the draw of 0 to count - 1 is shifted by one: with 5
        // points, the indices 1 to 5.
        const int32_t point = selected.points[static_cast<size_t>(1 + s.Draw(selected.count))];
        // Up to 30 pixels either way on each axis; a step of (0, 0) is possible and gives a press
        // and release on the spot.
        const QPoint step(s.Draw(61) - 30, s.Draw(61) - 30);
        s.Do(std::string("texture points ") + tools[what], Recording::Undoable, [&] {
            editor.Button(QLatin1String(tools[what]))->trigger();
            // The point's texture coordinates are fetched within the action and turned into view
            // pixels by the editor's own mapping, so the press meets the point at the present zoom
            // and scroll.
            double uv[2] = {};
            QOR_point_get_bitmap_xy(point, uv);
            const QPoint from(static_cast<int>(editor.Mapping().ToViewX(uv[0])),
                              static_cast<int>(editor.Mapping().ToViewY(uv[1])));
            drag(from, from + step);
        });
    }
}

// The transparent colour of one polygon's bitmap, picked from the bitmap's picture.
void TransparentColour(S& s) {
    if (!EnsureGroup(s) || !EnsureEditMode(s, gStr[10]))
        return;
    // One polygon: a click where a polygon of the group shows (another may stand in front).
    std::vector<int32_t> polygons;
    // Only polygons that have a bitmap are candidates, since the colour is picked from a bitmap.
    for (int32_t p = QOR_group_get_first_polygon(Sel().SelectedEntity()); p != 0;
         p = QOR_group_get_next_polygon(Sel().SelectedEntity(), p))
        if (QOR_polygon_get_bitmap_handle(p) != 0)
            polygons.push_back(p);
    // At most four tries, none when exactly one polygon is already selected. A try can hit nothing
    // or another polygon, so the count is looked at again before each one.
    for (int attempt = 0; attempt < 4 && !polygons.empty() && Sel().NumOfSelPols() != 1 && !s.Failed();
         ++attempt) {
        const int view = s.Draw(4);
        double centre[3] = {};
        QOR_polygon_get_center(s.Pick(polygons), centre);
        // The projection takes no camera argument and works with the current one, so the drawn
        // view's camera is made current first.
        QOR_camera_set_current(ViewportCameras[static_cast<size_t>(view)]->lngSceneCamera,
                               s.View(view).WindowHandle());
        ScreenPoint at{};
        // A non-zero result means there is no usable screen position; the try is spent and another
        // view and polygon are drawn.
        if (EngineProjection::PointTo2D({centre[0], centre[1], centre[2]}, at) != 0)
            continue;
        const QPoint pixel(at[0], at[1]);
        s.Choose(QStringLiteral("Select"));
        // A drag that starts and ends on the same pixel serves as the click.
        s.Do("a click on a polygon", Recording::Selection, [&] { s.DragInView(view, pixel, pixel); });
    }
    // The click may have selected a polygon other than the one aimed at, so the bitmap is checked
    // on what is selected now. The array counts from 1, so the only polygon is at index 1.
    if (Sel().NumOfSelPols() != 1 || QOR_polygon_get_bitmap_handle(Sel().SelPolsArray()[1]) == 0)
        return;
    WorkspacePanel& panel = Workspace();
    // Drawn as fractions because the picture's size is known only when the window is open; 0.25 on
    // a picture 200 pixels wide gives pixel 50.
    const double x = s.DrawBetween(0, 1), y = s.DrawBetween(0, 1);
    const bool all = s.Chance(0.5);
    s.Do("transparent colour", Recording::Undoable, [&] {
        // Transparency is switched on only if it is off, as another click would turn it off again.
        // This comes before the colour button, which Click would pass over if it were disabled.
        if (!panel.chkEditPolTrans->isChecked())
            Click(panel.chkEditPolTrans);
        s.WithModal([&] { Click(panel.cmdPoltextureTransparentClr); },
                    [&](QWidget& window) {
                        auto* picker = qobject_cast<formTrnsClrPcrWindow*>(&window);
                        if (!picker)
                            return QTest::keyClick(&window, Qt::Key_Escape);
                        // The picture is drawn when the window first paints.
                        (void)QTest::qWaitForWindowExposed(&window);
                        QApplication::processEvents();
                        QWidget& picture = *picker->Picture1;
                        QTest::mouseClick(&picture, Qt::LeftButton, Qt::NoModifier,
                                          QPoint(static_cast<int>(x * picture.width()),
                                                 static_cast<int>(y * picture.height())));
                        if (all)
                            Click(picker->Check1);
                        // The picked pixel counts only once OK is pressed, so this comes after the
                        // picture and the optional check box.
                        Click(picker->cmdOK);
                    });
    });
}

// New, Update and Delete of the textures panel's pop-up menu: none of them can be undone.
void TextureFiles(S& s) {
    const int what = s.Draw(3);
    if (what == 0) {
        s.nextFile = s.Pick(s.pictures);
        s.Do("texture New", Recording::NotUndoable, [&] {
            s.ShowTab(TexturesPanel::kTab);
            QTreeWidget& tree = *Textures().trwTextures;
            // With no folder in the tree there is nothing to click, and the action ends without a
            // New.
            if (tree.topLevelItemCount() == 0)
                return;
            // The first top-level item is taken as the maps' folder. Clicking it settles what the
            // pop-up's New will create; changing the order of the folders would change that.
            QTreeWidgetItem* maps = tree.topLevelItem(0);
            QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier,
                              tree.visualItemRect(maps).center());
            s.ChooseFromPopup(QStringLiteral("mnuTexture"), QStringLiteral("mnuTextureNew"));
        });
        return;
    }
    // Update and Delete both need a texture to work on. The click selects it and is not a command
    // of its own.
    if (!ClickTexture(s))
        return;
    const QString key = Textures().SelectedKey();
    if (what == 1) {
        // The picture is changed on disk first, as a painter would.
        const int32_t bitmap = key.startsWith(QLatin1String("Map")) ? key.mid(3).toInt() : 0;
        // Only a key such as "Map12" yields a handle, here 12. For other nodes, or digits that do
        // not parse, it is 0 and no file is changed, yet Update is still chosen.
        if (bitmap != 0) {
            char name[512] = {};
            QOR_bitmap_get_name(bitmap, name, static_cast<int32_t>(sizeof name));
            // The engine's name for the bitmap serves as the path without its extension, in the
            // local 8-bit encoding.
            const QString file = QString::fromLocal8Bit(name) + QStringLiteral(".bmp");
            QImage picture(file);
            // A file that is absent or cannot be read gives a null image, and then nothing is
            // written.
            if (!picture.isNull()) {
                // setPixelColor does nothing on an image with a colour table, so the picture is
                // converted to 32-bit colour before one random pixel gets a random shade of red.
                picture = picture.convertToFormat(QImage::Format_RGB32);
                picture.setPixelColor(s.Draw(picture.width()), s.Draw(picture.height()),
                                      QColor(s.Draw(256), 0, 0));
                picture.save(file, "BMP");
            }
        }
        s.Do("texture Update", Recording::NotUndoable,
             [&] { s.ChooseFromPopup(QStringLiteral("mnuTexture"), QStringLiteral("mnuTextureUpdate")); });
    } else {
        s.Do("texture Delete", Recording::NotUndoable,
             [&] { s.ChooseFromPopup(QStringLiteral("mnuTexture"), QStringLiteral("mnuTextureDelete")); });
    }
}

// The 2D animation editor, new or on an animation: frames inserted or removed, then OK. Nothing
// there can be undone.
void AnimationEdit(S& s) {
    // Editing needs all three: the six-in-ten draw, a clicked node and a key that says it is an
    // animation. If one is missing, a new animation is made, so a world without any still gets a
    // useful step.
    const bool edit = s.Chance(0.6) && ClickTexture(s, QStringLiteral("ANIMATION")) &&
                      Textures().SelectedKey().startsWith(QLatin1String("Animation"));
    // The dialog's directions count from 1, so the draw is shifted by one.
    const int direction = 1 + s.Draw(formAnimation::kDirections);
    const bool remove = s.Chance(0.3);
    s.nextFile = s.Pick(s.pictures);
    s.Do(edit ? "animation Edit" : "animation New", Recording::NotUndoable, [&] {
        s.WithModal(
            [&] {
                // An existing animation is current already from the click above, so Edit can be
                // chosen straight away.
                if (edit) {
                    s.ChooseFromPopup(QStringLiteral("mnuTexture"), QStringLiteral("mnuTextureEdit"));
                    return;
                }
                s.ShowTab(TexturesPanel::kTab);
                QTreeWidget& tree = *Textures().trwTextures;
                for (int i = 0; i < tree.topLevelItemCount(); ++i)
                    if (tree.topLevelItem(i)->text(0).contains(QLatin1String("NIM"), Qt::CaseInsensitive)) {
                        QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier,
                                          tree.visualItemRect(tree.topLevelItem(i)).center());
                        s.ChooseFromPopup(QStringLiteral("mnuTexture"), QStringLiteral("mnuTextureNew"));
                    }
            },
            [&](QWidget& window) {
                auto* dialog = qobject_cast<formAnimation*>(&window);
                if (!dialog)
                    return QTest::keyClick(&window, Qt::Key_Escape);
                QTreeWidgetItem* root = dialog->Root(direction);
                // The first frame is made current for a removal, the direction's own node for an
                // insertion; which of them is current tells the dialog where to act.
                dialog->trwAnim_NodeClick(root && root->childCount() > 0 && remove ? root->child(0) : root);
                // A direction without frames has nothing to remove, so a removal drawn for it
                // becomes an insertion.
                if (remove && root && root->childCount() > 0)
                    dialog->cmdRemove_Click();
                else
                    dialog->cmdInsert_Click();
                // OK can be refused, which it reports by returning false. Cancel then closes the
                // dialog, which would otherwise hold up the command.
                if (!dialog->cmdOk_Click())
                    dialog->cmdCancel_Click();
            });
    });
}

// -------------------------------------------------------------------------------------------
// Cut, the reduction's replacement and a plug-in's action

// The Cut button pressed in polygon editing, a line dragged in a view across a selected
// polygon, the button released again.
void Cut(S& s) {
    if (!EnsurePolygons(s))
        return;
    QToolBar* bar = s.Form().findChild<QToolBar*>(QStringLiteral("tlbrCut"));
    // Without the tool bar or its button there is no cut to make, and the step ends before
    // anything is drawn.
    if (!bar || bar->actions().isEmpty())
        return;
    QAction* button = bar->actions().first();
    const int view = s.Draw(4);
    double centre[3] = {};
    // Like the other selection arrays this one counts from 1. EnsurePolygons has made sure that
    // the count is at least 1, so the draw has a range.
    QOR_polygon_get_center(Sel().SelPolsArray()[static_cast<size_t>(1 + s.Draw(Sel().NumOfSelPols()))],
                           centre);
    // As in TransparentColour, the view's camera must be current before the centre is projected; a
    // centre without a screen position ends the step.
    QOR_camera_set_current(ViewportCameras[static_cast<size_t>(view)]->lngSceneCamera,
                           s.View(view).WindowHandle());
    ScreenPoint at{};
    if (EngineProjection::PointTo2D({centre[0], centre[1], centre[2]}, at) != 0)
        return;
    // A line through the centre, long enough to cross the polygon's edges, at some angle.
    const double angle = s.DrawBetween(0, 3.14159265);
    // From 20 to 219 pixels to each side of the centre, so the whole line is 40 to 438 pixels
    // long. Angles over half a turn suffice, since a line turned by the other half is the same
    // line.
    const double half = 20 + s.Draw(200);
    const QPoint middle(at[0], at[1]);
    // With half 100 and angle 0 the arm is (100, 0), and the line runs from 100 pixels left of the
    // centre to 100 right of it.
    const QPoint arm(static_cast<int>(half * std::cos(angle)), static_cast<int>(half * std::sin(angle)));
    s.Do("Cut", Recording::Undoable, [&] {
        // Triggering toggles the button, so it is triggered only when it is not down yet;
        // otherwise this would switch the tool off before the drag.
        if (!button->isChecked())
            button->trigger();
        s.DragInView(view, middle - arm, middle + arm);
        // The cut may have released the button by itself, in which case another trigger would
        // press it again and leave the tool on for the next step.
        if (button->isChecked())
            button->trigger();
    });
}

// Reduce Polys: the simplification dialog's opening reduction, a Simplify at some percentage
// now and then, and the dialog closed, which replaces the group by its reduced copy.
void Reduce(S& s) {
    // The reduction is reachable from both geometry sub-modes, so either one is drawn.
    if (!EnsureGroup(s) || !EnsureEditMode(s, s.Chance(0.5) ? gStr[6] : gStr[10]))
        return;
    const bool simplify = s.Chance(0.5);
    const QString percentage = QString::number(10 + s.Draw(80));
    // The simplification works on triangles: the group's polygons are made triangles first
    // when they are not.
    bool triangles = true;
    // The walk stops at the first polygon that does not have three points, which is enough to know
    // that Triangulate is needed.
    for (int32_t p = QOR_group_get_first_polygon(Sel().SelectedEntity()); p != 0 && triangles;
         p = QOR_group_get_next_polygon(Sel().SelectedEntity(), p))
        triangles = QOR_polygon_get_num_of_points(p) == 3;
    if (!triangles)
        s.Do("Triangulate", Recording::Undoable, [&] { Click(Workspace().cmdTriangulate); });
    // A failed triangulation ends the step here, before the reduction could add further changes to
    // a state already found wrong.
    if (s.Failed())
        return;
    // The user looks in now and then, never waiting inside the dialog: its opening reduction
    // lets events through, and a driver that waited there would close the dialog before it.
    s.Do("Reduce Polys", Recording::Undoable, [&] {
        // The click on the reduce button further down returns only when the dialog has closed.
        // This timer fires inside the dialog's event loop and plays the user there; the variables
        // it captures outlive it, as they are local to the same action.
        QTimer user;
        QElapsedTimer since;
        // Starts out true when no Simplify is wanted, so the driver goes straight to closing once
        // the reduction is over.
        bool simplified = !simplify;
        QObject::connect(&user, &QTimer::timeout, [&] {
            // Until a modal window is up, a tick does nothing and the next one looks again.
            QWidget* window = QApplication::activeModalWidget();
            if (!window)
                return;
            auto* dialog = qobject_cast<formSurfaceSimplification*>(window);
            // Some other modal window, a message for instance, is dismissed with Esc, and the
            // driver stops.
            if (!dialog) {
                user.stop();
                return QTest::keyClick(window, Qt::Key_Escape);
            }
            // The clock starts when the dialog is first seen, not at the click, so time spent
            // before it opened does not count.
            if (!since.isValid())
                since.start();
            // A group that gives no result ("Can't simplify further!") is closed on once its
            // opening reduction has ended; the first look may come before that reduction starts.
            const bool waiting = dialog->SimpGrp == 0 || dialog->SimplifyBusy();
            // For example, with no result group, no reduction running and 250 ms gone by, noResult
            // is true: the wait ends, Simplify is skipped because waiting is still true, and the
            // dialog is closed. At 100 ms the tick would only have returned.
            const bool reducing = formSurfaceSimplification::Simplifier().IsReducing();
            const bool noResult = dialog->SimpGrp == 0 && !reducing && since.elapsed() >= 200;
            // The limit of five seconds keeps a reduction that does not end from holding up the
            // run; after it the dialog is closed in whatever state it is.
            if (waiting && !noResult && since.elapsed() < 5000)
                return;
            // Simplify is pressed once at most. The tick then returns, and later ticks wait for
            // that run to finish before they close the dialog.
            if (!simplified && !waiting) {
                simplified = true;
                dialog->lblReduction->setText(percentage);
                dialog->cmdSimplify->click();
                return;
            }
            // Stopped before closing, so that no further tick acts on a window that is going away.
            user.stop();
            dialog->close();
        });
        // An interval of 0 makes the timer fire each time the event loop has dealt with its
        // waiting events, so a look costs no delay and still lets the dialog work.
        user.start(0);
        Click(Workspace().cmdReducePols);
        // Needed when the dialog did not open at all: the timer would then still be running.
        user.stop();
        if (SimplificationResult() == 0)
            s.Note("the simplification handed over no result");
    });
}

// The sample tool bar plug-in's Delete on the selected group, camera, light or track.
void PluginAction(S& s) {
    auto* bar = s.Form().findChild<QToolBar*>(QStringLiteral("ToolbarMark"));
    QAction* remove = nullptr;
    // A missing tool bar gives an empty list here, so both a missing bar and a bar without the
    // action end with remove still null.
    for (QAction* a : bar ? bar->actions() : QList<QAction*>())
        if (a->text() == QLatin1String("Delete"))
            remove = a;
    // The absence is noted so that a plug-in that was not loaded shows up in the run and does not
    // look like a step that had nothing to do.
    if (!remove) {
        s.Note("the sample plug-in's Delete is out of reach");
        return;
    }
    // Value 0 means nothing is selected. In that case, and in half of the others, a tree node is
    // clicked first, so the plug-in meets different kinds of entity; the click can still leave
    // nothing selected when the tree is empty.
    if (Sel().SelectedEntityType() == 0 || s.Chance(0.5))
        TreeClick(s);
    s.Do(
        "the plug-in's Delete", Recording::Undoable, [&] { remove->trigger(); }, Undeleting());
}

} // namespace

// Hands the session each step's name with its function. The functions are local to this file, so
// this table is the only way to reach them, and a new step does not run until it has an entry
// here.
const std::vector<RoundTripKind>& RoundTripKinds() {
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid for the callers.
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
        {"fog", Fog},
        {"duplicate", Duplicate},
        {"mirror", Mirror},
        {"align", Align},
        {"bend", Bend},
        {"displace", Displace},
        {"light maps", LightMaps},
        {"selection window", SelectionWindow},
        {"attach", Attach},
        {"group properties", GroupProperties},
        {"circular track", CircularTrack},
        {"tree new", TreeNew},
        {"rename", Rename},
        {"save current view", SaveCurrentView},
        {"apply texture", ApplyTexture},
        {"planar map", PlanarMap},
        {"texture-map editor", TextureMapEditor},
        {"transparent colour", TransparentColour},
        {"texture files", TextureFiles},
        {"animation", AnimationEdit},
        {"cut", Cut},
        {"reduce", Reduce},
        {"plug-in action", PluginAction},
    };
    return kinds;
}
