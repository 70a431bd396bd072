/*
 * Sits as an event filter on the four viewport boxes and turns their Qt events into shared state
 * and form calls. Focus and mouse-down events update PicBoxFocused and ViewportHasFocus, which the
 * key handling reads later; key events go to Form_KeyDown and Form_KeyUp as a virtual-key code and
 * a modifier mask.
 */
#include "mainwindow/ViewportEventRelay.h"

#include "mainwindow/AsyncKeyState.h"
#include "mainwindow/Form1.h"
#include "viewport/ViewportServices.h"

#include <QKeyEvent>

namespace {

// The bits add up, so Shift with Alt gives 1 | 4 = 5.
int16_t ShiftMask(Qt::KeyboardModifiers m) {
    return static_cast<int16_t>((m.testFlag(Qt::ShiftModifier) ? 1 : 0) |
                                (m.testFlag(Qt::ControlModifier) ? 2 : 0) |
                                (m.testFlag(Qt::AltModifier) ? 4 : 0));
}

} // namespace

// The four boxes must exist before the relay is built, since each is dereferenced here.
ViewportEventRelay::ViewportEventRelay(Form1& form) : QObject(&form), form_(form) {
    for (int k = 0; k < 4; ++k)
        form.picWindow(k)->installEventFilter(this);
}

bool ViewportEventRelay::eventFilter(QObject* watched, QEvent* event) {
    int16_t index = -1;
    for (int k = 0; k < 4; ++k)
        if (form_.picWindow(k) == watched)
            index = static_cast<int16_t>(k);
    if (index < 0)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::MouseButtonPress:
        PicBoxFocused = index;
        form_.ViewportHasFocus = true;
        break;
    case QEvent::FocusOut:
        // PicBoxFocused keeps the last viewport, so commands still have a target after the focus
        // has gone.
        form_.ViewportHasFocus = false;
        break;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        int16_t code = static_cast<int16_t>(AsyncKeyState::VirtualKeyOf(*key));
        int16_t shift = ShiftMask(key->modifiers());
        form_.Form_KeyDown(code, shift);
        break;
    }
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Qt reports an auto-repeat as a release and a press; the key has not come up.
        if (key->isAutoRepeat())
            break;
        int16_t code = static_cast<int16_t>(AsyncKeyState::VirtualKeyOf(*key));
        int16_t shift = ShiftMask(key->modifiers());
        form_.Form_KeyUp(code, shift);
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
