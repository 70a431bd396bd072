#include "app/AsyncKeyState.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// The digit of the main keyboard row at the key's place, whatever the keyboard layout and Shift
// make of its character; 0 for any other key, or when the platform gives no key code.
int32_t RowDigitOf(const QKeyEvent& event) {
#if defined(Q_OS_WIN)
    // The virtual-key code of the row's keys is the digit on every layout.
    const quint32 code = event.nativeVirtualKey();
    return code >= '0' && code <= '9' ? static_cast<int32_t>(code) : 0;
#elif defined(Q_OS_MACOS)
    switch (event.nativeVirtualKey()) {
    case 0x12:
        return '1';
    case 0x13:
        return '2';
    case 0x14:
        return '3';
    case 0x15:
        return '4';
    case 0x17:
        return '5';
    case 0x16:
        return '6';
    case 0x1A:
        return '7';
    case 0x1C:
        return '8';
    case 0x19:
        return '9';
    case 0x1D:
        return '0';
    default:
        return 0;
    }
#else
    // X11 and Wayland give XKB key codes, the kernel's code plus 8: 10 to 18 are the keys 1 to 9,
    // 19 is 0.
    const quint32 code = event.nativeScanCode();
    if (code >= 10 && code <= 18)
        return static_cast<int32_t>('1' + (code - 10));
    return code == 19 ? '0' : 0;
#endif
}

int32_t VirtualKeyOfButton(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return vkLButton;
    case Qt::RightButton:
        return vkRButton;
    case Qt::MiddleButton:
        return vkMButton;
    default:
        return 0;
    }
}

} // namespace

AsyncKeyState& AsyncKeyState::Instance() {
    static AsyncKeyState* state = [] {
        // Parented to the application, which outlives every window that asks.
        auto* s = new AsyncKeyState();
        if (QCoreApplication* app = QCoreApplication::instance()) {
            s->setParent(app);
            app->installEventFilter(s);
        }
        return s;
    }();
    return *state;
}

int16_t AsyncKeyState::Query(int32_t virtualKey) {
    int16_t state = down_.contains(virtualKey) ? static_cast<int16_t>(-32768) : int16_t{0};
    if (marked_.remove(virtualKey) && state != 0)
        state = static_cast<int16_t>(state | 1);
    return state;
}

void AsyncKeyState::Press(int32_t virtualKey, bool autoRepeat) {
    if (virtualKey == 0)
        return;
    if (!down_.contains(virtualKey) || autoRepeat)
        marked_.insert(virtualKey);
    down_.insert(virtualKey);
}

void AsyncKeyState::Release(int32_t virtualKey) {
    down_.remove(virtualKey);
}

void AsyncKeyState::Clear() {
    down_.clear();
    marked_.clear();
    pressedAs_.clear();
}

void AsyncKeyState::Reconcile(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    const std::pair<int32_t, bool> platform[] = {{vkShift, modifiers.testFlag(Qt::ShiftModifier)},
                                                 {vkControl, modifiers.testFlag(Qt::ControlModifier)},
                                                 {vkMenu, modifiers.testFlag(Qt::AltModifier)},
                                                 {vkLButton, buttons.testFlag(Qt::LeftButton)},
                                                 {vkRButton, buttons.testFlag(Qt::RightButton)},
                                                 {vkMButton, buttons.testFlag(Qt::MiddleButton)}};
    QSet<int32_t> down;
    for (const auto& [code, held] : platform)
        if (held && down_.contains(code))
            down.insert(code);
    // Only what was seen going down stays down: a platform that tells its state from the last
    // event it passed on (no real keyboard behind it) cannot make a key held.
    marked_.intersect(down);
    for (auto at = pressedAs_.begin(); at != pressedAs_.end();)
        at = down.contains(*at) ? std::next(at) : pressedAs_.erase(at);
    down_ = std::move(down);
}

int32_t AsyncKeyState::VirtualKeyOf(const QKeyEvent& event) {
    const int key = event.key();
    const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 'A' + (key - Qt::Key_A);
    if (keypad && key >= Qt::Key_0 && key <= Qt::Key_9)
        return 96 + (key - Qt::Key_0);
    // The digit row by the key's place: Shift+1 is 1 on every layout, whatever it types.
    if (const int32_t digit = RowDigitOf(event))
        return digit;
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return '0' + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 112 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return vkBack;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Shift:
        return vkShift;
    case Qt::Key_Control:
        return vkControl;
    case Qt::Key_Alt:
        return vkMenu;
    case Qt::Key_Escape:
        return vkEscape;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return vkDelete;
    case Qt::Key_Plus:
        return keypad ? vkAdd : 187;
    case Qt::Key_Minus:
        return keypad ? vkSubtract : 189;
    case Qt::Key_Asterisk:
        return keypad ? 106 : 0;
    case Qt::Key_Slash:
        return keypad ? 111 : 191;
    default:
        return 0;
    }
}

bool AsyncKeyState::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int32_t code = VirtualKeyOf(*key);
        if (code != 0 && key->nativeScanCode() != 0)
            pressedAs_.insert(key->nativeScanCode(), code);
        Press(code, key->isAutoRepeat());
        break;
    }
    case QEvent::KeyRelease: {
        // An auto-repeat arrives as a release and a press; the key stays down meanwhile.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->isAutoRepeat())
            break;
        // The key comes up as what it went down as, even if Shift has changed its character
        // since (pressed as "=", released as "+").
        const auto pressed = pressedAs_.constFind(key->nativeScanCode());
        if (key->nativeScanCode() != 0 && pressed != pressedAs_.constEnd()) {
            Release(*pressed);
            pressedAs_.erase(pressed);
        } else {
            Release(VirtualKeyOf(*key));
        }
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        Press(VirtualKeyOfButton(static_cast<QMouseEvent*>(event)->button()));
        break;
    case QEvent::MouseButtonRelease:
        Release(VirtualKeyOfButton(static_cast<QMouseEvent*>(event)->button()));
        break;
    case QEvent::ApplicationDeactivate:
        Clear();
        break;
    case QEvent::WindowBlocked:
    case QEvent::WindowUnblocked:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        // The window that had the keyboard may never hear of keys coming up now: Qt hands a
        // window under a modal one no key events, so the release of the key whose press opened
        // the modal window is lost. Only the platform knows what is still held.
        Reconcile(QGuiApplication::queryKeyboardModifiers(), QGuiApplication::mouseButtons());
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

int16_t GetAsyncKeyState(int32_t virtualKey) {
    return AsyncKeyState::Instance().Query(virtualKey);
}
