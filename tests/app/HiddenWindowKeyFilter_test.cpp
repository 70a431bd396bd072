#include <QAbstractEventDispatcher>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace {

// Whether the editor takes an event the X server delivers for `window`, as the X platform hands it
// to the application's filters first: false when a filter drops it.
bool Taken(uint8_t type, xcb_window_t window) {
    xcb_key_press_event_t event{};
    event.response_type = type;
    event.event = window;
    qintptr result = 0;
    return !QAbstractEventDispatcher::instance()->filterNativeEvent(QByteArrayLiteral("xcb_generic_event_t"),
                                                                    &event, &result);
}

} // namespace

// The main window has a window of the system while it loads, before it is shown (its tip of the day
// makes one), and a program that looks for the editor's window by its title finds it. Keys sent to
// it there are handed by the X platform to the window that has the focus: the start-up's message
// box, which they answer unseen, and the main window comes with no message. Such keys go nowhere;
// the box waits for its own answer. Keys to a window that is shown, clicks, and windows that are not
// the editor's are left alone.
TEST(HiddenWindowKeyFilter, KeysForAWindowNotShownGoNowhere) {
    QWidget loading; // the main window during its load
    loading.setWindowTitle(QStringLiteral("Orvane"));
    const auto notShown = static_cast<xcb_window_t>(loading.winId());
    QWidget child(&loading); // a viewport of it, with a window of its own
    child.setAttribute(Qt::WA_NativeWindow);
    const auto childOfNotShown = static_cast<xcb_window_t>(child.winId());
    QWidget box;
    box.show();
    const auto shown = static_cast<xcb_window_t>(box.winId());
    ASSERT_NE(shown, notShown);
    const xcb_window_t notTheEditors = 0x7ffffff0;

    const struct {
        const char* event;
        uint8_t type;
        xcb_window_t window;
        bool taken;
    } cases[] = {
        {"a key to the window not shown", XCB_KEY_PRESS, notShown, false},
        {"its release", XCB_KEY_RELEASE, notShown, false},
        {"a key sent by a program (send-event bit)", XCB_KEY_PRESS | 0x80, notShown, false},
        {"a key to a viewport of the window not shown", XCB_KEY_PRESS, childOfNotShown, false},
        {"a key to a window that is shown", XCB_KEY_PRESS, shown, true},
        {"a key to a window that is not the editor's", XCB_KEY_PRESS, notTheEditors, true},
        {"a click on the window not shown", XCB_BUTTON_PRESS, notShown, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.taken, Taken(c.type, c.window)) << c.event;

    // Once shown, the window takes its keys.
    loading.show();
    EXPECT_TRUE(Taken(XCB_KEY_PRESS, notShown));
    EXPECT_TRUE(Taken(XCB_KEY_PRESS, childOfNotShown));
}
