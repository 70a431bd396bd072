#include "app/AsyncKeyState.h"

#include <QApplication>
#include <QKeyEvent>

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
}

int32_t AsyncKeyState::VirtualKeyOf(const QKeyEvent& event) {
    const int key = event.key();
    const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return keypad ? 96 + (key - Qt::Key_0) : '0' + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 112 + (key - Qt::Key_F1);
    switch (key) {
    // With Shift held the digit keys of a US keyboard arrive as their symbols.
    case Qt::Key_Exclam:
        return '1';
    case Qt::Key_At:
        return '2';
    case Qt::Key_NumberSign:
        return '3';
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
        Press(VirtualKeyOf(*key), key->isAutoRepeat());
        break;
    }
    case QEvent::KeyRelease: {
        // An auto-repeat arrives as a release and a press; the key stays down meanwhile.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat())
            Release(VirtualKeyOf(*key));
        break;
    }
    case QEvent::ApplicationDeactivate:
        Clear();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

int16_t GetAsyncKeyState(int32_t virtualKey) {
    return AsyncKeyState::Instance().Query(virtualKey);
}
