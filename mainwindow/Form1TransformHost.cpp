// The main window's side of the transform tools' host interface: the workspace panel's edit
// mode, the viewports, the screen cursor, the align button and the pick, and the group tree.
#include "engine/Qor.h"
#include "mainwindow/Form1.h"
#include "panels/WorkspacePanel.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/WorkspaceEditMode.h"
#include "selection/ObjectSelection.h"
#include "viewport/ScreenCursor.h"
#include "viewport/ViewportServices.h"

#include <QAction>
#include <QToolBar>

WorkspaceEditMode Form1::EditMode() const {
    return GetWorkspaceEditMode();
}

int32_t Form1::FocusedViewport() const {
    return PicBoxFocused;
}

void Form1::RequestRedraw(int32_t index) {
    RequestViewportRedraw(index);
}

QPoint Form1::ViewportScreenOrigin(int32_t index) const {
    // An index outside 0 to 3 never reaches picWindow. It and a null view both give QPoint(),
    // which is (0, 0), so a caller cannot tell that answer from a viewport whose corner lies at
    // the screen's origin.
    const QWidget* view = index >= 0 && index < 4 ? picWindow(index) : nullptr;
    return view ? view->mapToGlobal(QPoint(0, 0)) : QPoint();
}

QPoint Form1::CursorPos() const {
    return ScreenCursor::Pos();
}

void Form1::SetCursorPos(const QPoint& p) {
    ScreenCursor::SetPos(p);
}

QRect Form1::ScreenGeometry() const {
    return ScreenCursor::ScreenGeometry();
}

bool Form1::AlignButtonPressed() const {
    const QToolBar* bar = Toolbar1(2);
    // The button is found by its object name, not its caption; with no bar or no action of that
    // name the answer is simply false.
    const QAction* align = bar ? bar->findChild<QAction*>(QStringLiteral("Align")) : nullptr;
    return align && align->isChecked();
}

void Form1::ReleaseAlignButton() {
    QToolBar* bar = Toolbar1(2);
    if (QAction* align = bar ? bar->findChild<QAction*>(QStringLiteral("Align")) : nullptr)
        align->setChecked(false);
}

void Form1::PickEntityAt(int32_t x, int32_t y, int32_t& kind, int32_t& handle) {
    // The pick has to run before the two reads below, since it hands back nothing itself: its
    // result is taken from LastPick().
    SetClickedEntity(x, y);
    kind = LastPick().PickedEntityType;
    handle = LastPick().PickedEntity;
}
