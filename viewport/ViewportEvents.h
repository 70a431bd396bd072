#pragma once

#include "viewport/MouseWheel.h"

#include <QObject>
#include <cstdint>

class ViewportHost;

// The event layer of the four viewports: focus, keys, mouse presses, moves and releases, and the
// mouse wheel. Each mouse event goes, in a fixed order, to the plug-ins, the polygon-cut tool,
// the Align tool, the transform gizmo, the custom-track tool, the navigation camera and finally
// to the Select-mode selections; the first that takes it ends the handling. Wheel events aimed
// at the main window while a viewport holds the focus are gathered and applied once per idle
// turn by ScrollCheck.
class ViewportEvents : public QObject {
    Q_OBJECT
public:
    explicit ViewportEvents(ViewportHost& host);

    // Event procedures; index is the viewport, button and shift the editor's masks (1 left,
    // 2 right, 4 middle; 1 Shift, 2 Ctrl, 4 Alt), x and y pixels of the viewport.
    void picWindow_GotFocus(int16_t index);
    void picWindow_LostFocus(int16_t index);
    void picWindow_KeyDown(int16_t index, int16_t& keyCode, int16_t& shift);
    void picWindow_KeyUp(int16_t index, int16_t& keyCode, int16_t& shift);
    void picWindow_MouseDown(int16_t index, int16_t button, int16_t shift, float x, float y);
    void picWindow_MouseMove(int16_t index, int16_t button, int16_t shift, float x, float y);
    void picWindow_MouseUp(int16_t index, int16_t button, int16_t shift, float x, float y);

    // The two branches of a move by tool mode, and the gizmo's hover on the focused viewport.
    void picWindow_MouseMove_MoveRotateScale(int16_t& index, int16_t& button, int16_t& shift, float& x,
                                             float& y);
    void picWindow_MouseMove_PanRevolveZoomCammoveCamroll(int16_t& index, int16_t& button, int16_t& shift,
                                                          float& x, float& y);
    void UpdateTransformGizmo(int16_t button, float x, float y);

    // One wheel step for the focused viewport, from the wheel events gathered since the last
    // call; nothing without a world or while no viewport holds the focus.
    void ScrollCheck();
    MouseWheel& Wheel() { return wheel_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int16_t ViewIndex(const QObject* watched) const;
    bool TakeWheel(const QObject* watched, const QEvent& event);

    ViewportHost& host_;
    MouseWheel wheel_;
};
