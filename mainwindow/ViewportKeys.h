#pragma once

#include "mainwindow/KeyboardShortcuts.h"

#include <cstdint>

class AsyncKeyState;
class Form1;

// The main window's handling of a key going down or up in a viewport: the pan key, the end of
// the polygon-cut mode, Esc for a custom track, then, while a viewport holds the focus, one
// shortcut and the plug-ins' notice.
class ViewportKeys {
public:
    ViewportKeys(Form1& form, AsyncKeyState& keys) : form_(form), keys_(keys) {}

    // keyCode is a virtual-key code, shift the event's modifier mask (1 Shift, 2 Ctrl, 4 Alt).
    void KeyDown(int16_t keyCode, int16_t shift);
    void KeyUp();
    // Runs the command a shortcut chose.
    void Run(ShortcutCommand command);

    // The pan key's key-down has been handled since the last key-up, so auto-repeats of a held
    // I key do not start the pan again.
    bool PanKeyDown() const { return panKeyDown_; }

private:
    void PanKey(int16_t shift);
    void SetTool(int32_t mode, const char* cursor);

    Form1& form_;
    AsyncKeyState& keys_;
    bool panKeyDown_ = false;
};
