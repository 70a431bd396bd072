// The main window's side of the transform tools' host interface: the workspace panel's edit
// mode, the viewports and the screen cursor.
#include "mainwindow/Form1.h"
#include "scene/WorkspaceEditMode.h"
#include "viewport/ScreenCursor.h"
#include "viewport/ViewportServices.h"

WorkspaceEditMode Form1::EditMode() const {
    return GetWorkspaceEditMode();
}

int32_t Form1::FocusedViewport() const {
    return PicBoxFocused;
}

void Form1::UpdateCamerasSingle(int32_t index) {
    ::UpdateCamerasSingle(index);
}

QPoint Form1::ViewportScreenOrigin(int32_t index) const {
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
