#include "app/HiddenWindowKeyFilter.h"

#include <QGuiApplication>
#include <QWindow>
#include <xcb/xcb.h>

namespace {

// The program's window of that id, or null; windows that have none yet are not given one.
const QWindow* OwnWindow(xcb_window_t id) {
    for (const QWindow* window : QGuiApplication::allWindows())
        if (window->handle() && window->winId() == id)
            return window;
    return nullptr;
}

} // namespace

bool HiddenWindowKeyFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || !message)
        return false;
    // The top bit marks an event a program sent; it is a key all the same.
    const uint8_t type = static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    // A release has the layout of a press.
    const QWindow* window = OwnWindow(static_cast<const xcb_key_press_event_t*>(message)->event);
    if (!window)
        return false;
    while (window->parent())
        window = window->parent();
    return !window->isVisible();
}
