#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <Qt>
#include <cstdint>

class QKeyEvent;

// Windows virtual-key codes of the keys the editor reads by name.
enum VirtualKey : int32_t {
    vkLButton = 1,
    vkRButton = 2,
    vkMButton = 4,
    vkBack = 8,
    vkShift = 16,
    vkControl = 17,
    vkMenu = 18, // Alt
    vkEscape = 27,
    vkDelete = 46,
    vkAdd = 107,      // numeric keypad +
    vkSubtract = 109, // numeric keypad -
    vkF2 = 113,
};

// The live state of the keyboard, per key, as the shortcuts and the mouse code read it: a key is
// held while it is down, and it is newly pressed when it went down since the previous query of
// that key. Qt gives no such state, so this object watches every key event of the application
// (whatever widget gets it, modal dialogs included) and keeps it. Keys are Windows virtual-key
// codes, the codes the editor's tables and stored settings speak. The mouse buttons are kept
// the same way, under their virtual-key codes.
// A window that a modal window blocks gets no key or mouse events at all, not even the release of
// the key whose press opened the modal window, and another window or program may take the
// keyboard while a key is down: whenever a modal window comes or goes, or a window of the editor
// is activated or deactivated, the record is brought in line with the platform (Reconcile), so it
// never holds a key the keyboard has let go of.
class AsyncKeyState : public QObject {
    Q_OBJECT
public:
    // The one instance of the program, watching the running application from its first use.
    static AsyncKeyState& Instance();

    AsyncKeyState() = default;

    // The 16-bit state: the top bit (negative value) while the key is down, plus 1 when it went
    // down since the previous query; the query clears that mark. So -32767 is "newly pressed".
    int16_t Query(int32_t virtualKey);
    bool Held(int32_t virtualKey) { return Query(virtualKey) < 0; }
    bool NewlyPressed(int32_t virtualKey) { return Query(virtualKey) == -32767; }

    // Feeding the state: a key going down and coming up. A key already down is marked again
    // only by an auto-repeat: the same press delivered to a parent widget must not count twice.
    void Press(int32_t virtualKey, bool autoRepeat = false);
    void Release(int32_t virtualKey);
    // Forgets every key, for when the application loses the keyboard and would miss releases.
    void Clear();
    // Lets go of the keys whose releases may have gone unseen: Shift, Ctrl, Alt and the mouse
    // buttons stay held only while `modifiers` and `buttons`, the platform's state, hold them too;
    // every other key is let go, as the platform tells no other key's state (a key still held
    // counts again with its next auto-repeat). Nothing goes down here.
    void Reconcile(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);

    // The virtual-key code of a Qt key event, 0 for a key the editor never names. The digit row
    // is read by the key's place where the platform tells it, so layouts and Shift, which change
    // the character typed, do not change the digit.
    static int32_t VirtualKeyOf(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSet<int32_t> down_;
    QSet<int32_t> marked_;
    // The code each physical key (by the platform's scan code) went down as.
    QHash<quint32, int32_t> pressedAs_;
};

// The state of one key from the application's instance, in the platform's terms.
int16_t GetAsyncKeyState(int32_t virtualKey);
