#pragma once

#include <QString>
#include <cstdint>

// What the simplifier needs of the window it works under: a message shown to the user, the
// queued window events let run in the middle of a long reduction, and the state of the
// modifier keys while points are selected. The dialog implements it; without a host, messages
// go nowhere, no events run and no key is down.
class SimpHost {
public:
    virtual ~SimpHost() = default;
    // Shows the text in a message box with OK and Cancel; the answer is not used.
    virtual void ShowMessage(const QString& Text) = 0;
    // Lets the queued window events run.
    virtual void PumpEvents() = 0;
    // True while the key (a Windows virtual-key code: 16 Shift, 17 Ctrl) is held down.
    virtual bool IsKeyDown(int32_t VirtualKey) = 0;
};
