#pragma once

#include <QAbstractNativeEventFilter>

// Drops the keys the X server delivers for a window of the program that is not shown. Only a
// program sending them on purpose can address one (an automation tool that found the main window
// by its title while it loads, before it is shown); the X platform would hand them to the window
// that has the keyboard focus instead, the start-up's message box, and they would answer it unseen.
// Keys for shown windows, other events and windows that are not the program's pass.
class HiddenWindowKeyFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
};
