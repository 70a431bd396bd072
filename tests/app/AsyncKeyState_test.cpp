/*
 * Checks the keyboard state that AsyncKeyState builds from presses and releases, fed in by direct
 * calls, through an event filter or by the application's own instance. A query reports whether a
 * key is down and whether it was pressed since the last query, and it uses up that second mark, so
 * the order of the queries in these tests matters. Further tests cover the translation of Qt key
 * events to virtual key codes and the reconciling of held keys with what the platform reports.
 */
#include "app/AsyncKeyState.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// As 16 bits this is 0x8000, the high bit alone: down, with no new press. kNewlyPressed is 0x8001,
// which adds the low bit for a press since the last query.
constexpr int16_t kHeldOnly = -32768;
constexpr int16_t kNewlyPressed = -32767;

TEST(AsyncKeyState, PressIsNewOnlyUntilTheNextQuery) {
    AsyncKeyState keys;
    keys.Press('G');
    EXPECT_EQ(kNewlyPressed, keys.Query('G'));
    EXPECT_EQ(kHeldOnly, keys.Query('G'));
    keys.Release('G');
    EXPECT_EQ(0, keys.Query('G'));
}

// Held goes through the same mark as Query, so asking it first makes the NewlyPressed that follows
// answer false, while the key still counts as held.
TEST(AsyncKeyState, AHeldTestAlsoUsesUpTheMark) {
    AsyncKeyState keys;
    keys.Press('M');
    EXPECT_TRUE(keys.Held('M'));
    EXPECT_FALSE(keys.NewlyPressed('M'));
    EXPECT_TRUE(keys.Held('M'));
}

// A press and release that both fall between two queries leave nothing for NewlyPressed to report;
// the next press counts as usual.
TEST(AsyncKeyState, KeyReleasedBeforeTheQueryIsNotNewlyPressed) {
    AsyncKeyState keys;
    keys.Press(vkDelete);
    keys.Release(vkDelete);
    EXPECT_FALSE(keys.NewlyPressed(vkDelete));
    keys.Press(vkDelete);
    EXPECT_TRUE(keys.NewlyPressed(vkDelete));
}

TEST(AsyncKeyState, OnePressSeenTwiceCountsOnceButAnAutoRepeatCountsAgain) {
    AsyncKeyState keys;
    keys.Press(vkAdd);
    ASSERT_TRUE(keys.NewlyPressed(vkAdd));
    // The same event handed on to a parent widget.
    keys.Press(vkAdd);
    // A second Press without the repeat flag, while the key is already down, does not renew the
    // mark. Otherwise one keystroke passed up through nested widgets would act several times.
    EXPECT_FALSE(keys.NewlyPressed(vkAdd));
    keys.Press(vkAdd, true);
    EXPECT_TRUE(keys.NewlyPressed(vkAdd));
}

// One key event and the code expected from it; a virtualKey of 0 means that the event has none.
struct KeyCase {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int32_t virtualKey;
};

class VirtualKeyOfTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(VirtualKeyOfTest, GivesTheWindowsCode) {
    const KeyCase& c = GetParam();
    const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
    EXPECT_EQ(c.virtualKey, AsyncKeyState::VirtualKeyOf(event));
}

// The pairs show what decides the code. Letters ignore Shift (Z stays 90), while the keypad
// modifier separates keys with the same character: 1 is 49 in the digit row and 97 on the keypad,
// plus is 187 or 107.
INSTANTIATE_TEST_SUITE_P(
    Keys, VirtualKeyOfTest,
    ::testing::Values(
        KeyCase{Qt::Key_A, Qt::NoModifier, 65}, KeyCase{Qt::Key_Z, Qt::ShiftModifier, 90},
        KeyCase{Qt::Key_1, Qt::NoModifier, 49}, KeyCase{Qt::Key_1, Qt::KeypadModifier, 97},
        // Without the key's place the character is all there is: no layout is guessed.
        KeyCase{Qt::Key_Exclam, Qt::ShiftModifier, 0}, KeyCase{Qt::Key_Plus, Qt::KeypadModifier, 107},
        KeyCase{Qt::Key_Minus, Qt::KeypadModifier, 109}, KeyCase{Qt::Key_Plus, Qt::NoModifier, 187},
        KeyCase{Qt::Key_F2, Qt::NoModifier, 113}, KeyCase{Qt::Key_Delete, Qt::NoModifier, 46},
        KeyCase{Qt::Key_Backspace, Qt::NoModifier, 8}, KeyCase{Qt::Key_Escape, Qt::NoModifier, 27},
        KeyCase{Qt::Key_Control, Qt::ControlModifier, 17}, KeyCase{Qt::Key_Alt, Qt::AltModifier, 18}));

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
// A key event as X11 and Wayland deliver it: the character typed and the key's XKB code.
QKeyEvent XkbKey(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers, quint32 code) {
    // Only the scan code is filled in; the native virtual key and native modifiers stay 0, so the
    // tests cannot pass by way of those.
    return QKeyEvent(type, key, modifiers, code, 0, 0);
}

// XKB codes 10 to 19 are the digit row from 1 to 9 and then 0, so code 11 is '2' whatever
// character the layout puts there. Code 24 lies outside that range and gives 0.
TEST(AsyncKeyState, DigitRowIsReadByTheKeysPlaceOnAnyLayout) {
    struct Case {
        const char* layout;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        quint32 code;
        int32_t digit;
    };
    for (const Case& c : {Case{"US Shift+1", Qt::Key_Exclam, Qt::ShiftModifier, 10, '1'},
                          Case{"German Shift+2", Qt::Key_QuoteDbl, Qt::ShiftModifier, 11, '2'},
                          Case{"German Shift+3", Qt::Key_section, Qt::ShiftModifier, 12, '3'},
                          Case{"French 1", Qt::Key_Ampersand, Qt::NoModifier, 10, '1'},
                          Case{"French 0", Qt::Key_Agrave, Qt::NoModifier, 19, '0'},
                          // AltGr+Q types "@" on a German keyboard: no digit.
                          Case{"German AltGr+Q", Qt::Key_At, Qt::GroupSwitchModifier, 24, 0}}) {
        EXPECT_EQ(c.digit, AsyncKeyState::VirtualKeyOf(XkbKey(QEvent::KeyPress, c.key, c.modifiers, c.code)))
            << c.layout;
    }
}
#endif

TEST(AsyncKeyState, AKeyComesUpAsWhatItWentDownAsThoughShiftChangedItsCharacter) {
    AsyncKeyState keys;
    QObject target;
    // As an event filter, keys sees the events sent to target before target does.
    target.installEventFilter(&keys);
    // "=" goes down, Shift goes down, and the same key comes up as "+"; then Shift+"=" goes down
    // as "+" and comes up as "=" after Shift.
    const auto send = [&](QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers, quint32 code) {
        QKeyEvent event(type, key, modifiers, code, 0, 0);
        QCoreApplication::sendEvent(&target, &event);
    };
    send(QEvent::KeyPress, Qt::Key_Plus, Qt::ShiftModifier, 21);
    ASSERT_TRUE(keys.Held(187));
    // The release carries another key and no modifier; code 21 is what ties it to the press that
    // was recorded as 187. Without that link 187 would stay held.
    send(QEvent::KeyRelease, Qt::Key_Equal, Qt::NoModifier, 21);
    EXPECT_FALSE(keys.Held(187));

    send(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier, 50);
    send(QEvent::KeyPress, Qt::Key_1, Qt::ShiftModifier, 10);
    ASSERT_TRUE(keys.Held('1'));
    // Shift comes up before the digit, so the digit's release arrives without the modifier it was
    // pressed with.
    send(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier, 50);
    send(QEvent::KeyRelease, Qt::Key_Exclam, Qt::NoModifier, 10);
    EXPECT_FALSE(keys.Held('1'));
    EXPECT_FALSE(keys.Held(vkShift));
}

TEST(AsyncKeyState, ReconcileLetsGoWhatThePlatformDoesNotHold) {
    AsyncKeyState keys;
    for (const int32_t code : {int32_t{vkControl}, int32_t{vkMenu}, int32_t{'S'}, int32_t{vkLButton}})
        keys.Press(code);
    // Ctrl came up unseen; Alt and the left button are still down. Shift, never seen going down,
    // is not made held by the platform's word alone.
    keys.Reconcile(Qt::AltModifier | Qt::ShiftModifier, Qt::LeftButton);
    EXPECT_FALSE(keys.Held(vkControl));
    // S is neither a modifier nor a mouse button, so the arguments of Reconcile cannot vouch for
    // it, and it is let go as well.
    EXPECT_FALSE(keys.Held('S'));
    EXPECT_FALSE(keys.Held(vkShift));
    EXPECT_TRUE(keys.Held(vkMenu));
    EXPECT_TRUE(keys.Held(vkLButton));
    // S counts again with its next press.
    keys.Press('S');
    EXPECT_TRUE(keys.NewlyPressed('S'));
}

TEST(AsyncKeyState, TheApplicationsInstanceFollowsKeyEventsOfAnyWidget) {
    AsyncKeyState& keys = AsyncKeyState::Instance();
    // The instance is shared by the whole process, so keys left down by earlier tests have to go
    // first. No filter is installed here: the instance must already receive the events of a plain
    // widget.
    keys.Clear();
    QWidget widget;
    QTest::keyPress(&widget, Qt::Key_R);
    EXPECT_EQ(kNewlyPressed, GetAsyncKeyState('R'));
    QTest::keyRelease(&widget, Qt::Key_R);
    EXPECT_EQ(0, GetAsyncKeyState('R'));
}

} // namespace
