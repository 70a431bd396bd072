#include "app/AsyncKeyState.h"

#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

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

TEST(AsyncKeyState, AHeldTestAlsoUsesUpTheMark) {
    AsyncKeyState keys;
    keys.Press('M');
    EXPECT_TRUE(keys.Held('M'));
    EXPECT_FALSE(keys.NewlyPressed('M'));
    EXPECT_TRUE(keys.Held('M'));
}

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
    EXPECT_FALSE(keys.NewlyPressed(vkAdd));
    keys.Press(vkAdd, true);
    EXPECT_TRUE(keys.NewlyPressed(vkAdd));
}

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

INSTANTIATE_TEST_SUITE_P(
    Keys, VirtualKeyOfTest,
    ::testing::Values(
        KeyCase{Qt::Key_A, Qt::NoModifier, 65}, KeyCase{Qt::Key_Z, Qt::ShiftModifier, 90},
        KeyCase{Qt::Key_1, Qt::NoModifier, 49},
        // Shift+1 on a US keyboard
        KeyCase{Qt::Key_Exclam, Qt::ShiftModifier, 49}, KeyCase{Qt::Key_Plus, Qt::KeypadModifier, 107},
        KeyCase{Qt::Key_Minus, Qt::KeypadModifier, 109}, KeyCase{Qt::Key_Plus, Qt::NoModifier, 187},
        KeyCase{Qt::Key_F2, Qt::NoModifier, 113}, KeyCase{Qt::Key_Delete, Qt::NoModifier, 46},
        KeyCase{Qt::Key_Backspace, Qt::NoModifier, 8}, KeyCase{Qt::Key_Escape, Qt::NoModifier, 27},
        KeyCase{Qt::Key_Control, Qt::ControlModifier, 17}, KeyCase{Qt::Key_Alt, Qt::AltModifier, 18}));

TEST(AsyncKeyState, TheApplicationsInstanceFollowsKeyEventsOfAnyWidget) {
    AsyncKeyState& keys = AsyncKeyState::Instance();
    keys.Clear();
    QWidget widget;
    QTest::keyPress(&widget, Qt::Key_R);
    EXPECT_EQ(kNewlyPressed, GetAsyncKeyState('R'));
    QTest::keyRelease(&widget, Qt::Key_R);
    EXPECT_EQ(0, GetAsyncKeyState('R'));
}

} // namespace
