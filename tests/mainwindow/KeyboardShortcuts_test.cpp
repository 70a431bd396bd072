/*
 * Pins down which ShortcutCommand a set of keys leads to, and which keys a viewport claims ahead
 * of the menus. Each chord goes through Hold, which puts its keys into an AsyncKeyState, and then
 * through KeyboardShortcuts::Choose, which uses up marks as it reads that state. The order of
 * presses and queries is therefore part of what is tested. Claims and the navigation speed steps
 * are called with plain values and no key state.
 */
#include "app/AsyncKeyState.h"
#include "mainwindow/KeyboardShortcuts.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using C = ShortcutCommand;

// A chord: keys already down (their mark used up by an earlier query) and keys that have just
// gone down.
struct Chord {
    std::string name;
    std::vector<int32_t> held;
    std::vector<int32_t> pressed;
    ShortcutCommand command;
};

void PrintTo(const Chord& c, std::ostream* os) {
    *os << c.name;
}

void Hold(AsyncKeyState& keys, const Chord& c) {
    for (int32_t k : c.held) {
        keys.Press(k);
        // The answer is thrown away: the call is there to use up the mark Press left, so that the
        // key stays down but no longer counts as newly pressed.
        keys.Query(k);
    }
    // These come last and are not queried, so their marks are still there when Choose looks. The
    // row HeldDelete differs from Delete in just this and gives None instead of DeleteSelected.
    for (int32_t k : c.pressed)
        keys.Press(k);
}

class ShortcutChordTest : public ::testing::TestWithParam<Chord> {};

TEST_P(ShortcutChordTest, RunsItsCommand) {
    AsyncKeyState keys;
    Hold(keys, GetParam());
    EXPECT_EQ(GetParam().command, KeyboardShortcuts::Choose(keys));
}

constexpr int32_t Ctrl = vkControl;
constexpr int32_t Shift = vkShift;
constexpr int32_t Alt = vkMenu;

INSTANTIATE_TEST_SUITE_P(
    Tables, ShortcutChordTest,
    ::testing::Values(
        Chord{"CtrlShiftZ", {Ctrl, Shift}, {'Z'}, C::ZoomExtentAll},
        Chord{"CtrlAltShiftZ", {Ctrl, Alt, Shift}, {'Z'}, C::ZoomExtentAll},
        Chord{"CtrlAltF", {Ctrl, Alt}, {'F'}, C::Fetch}, Chord{"CtrlAltH", {Ctrl, Alt}, {'H'}, C::Hold},
        Chord{"CtrlAltV", {Ctrl, Alt}, {'V'}, C::Toggle3DCard},
        Chord{"CtrlAltZ", {Ctrl, Alt}, {'Z'}, C::ZoomExtentSingle},
        Chord{"CtrlAltM", {Ctrl, Alt}, {'M'}, C::Mirror}, Chord{"Shift1", {Shift}, {'1'}, C::MoveTool},
        Chord{"Shift2", {Shift}, {'2'}, C::RotateTool}, Chord{"Shift3", {Shift}, {'3'}, C::ScaleTool},
        Chord{"ShiftC", {Shift}, {'C'}, C::CenterObjInView},
        // Shift wins over Alt.
        Chord{"AltShiftC", {Alt, Shift}, {'C'}, C::CenterObjInView},
        Chord{"AltShiftA", {Alt, Shift}, {'A'}, C::None}, Chord{"AltA", {Alt}, {'A'}, C::Atmosphere},
        Chord{"AltS", {Alt}, {'S'}, C::SelectionWindow}, Chord{"AltD", {Alt}, {'D'}, C::Duplicate},
        Chord{"AltL", {Alt}, {'L'}, C::Align}, Chord{"AltQ", {Alt}, {'Q'}, C::Displace},
        Chord{"F2", {}, {vkF2}, C::Wireframe}, Chord{"M", {}, {'M'}, C::MoveCameraTool},
        Chord{"Z", {}, {'Z'}, C::ZoomCameraTool}, Chord{"W", {}, {'W'}, C::MinMaxToggle},
        Chord{"R", {}, {'R'}, C::RevolveTool}, Chord{"P", {}, {'P'}, C::PanTool},
        Chord{"S", {}, {'S'}, C::SelectTool}, Chord{"Delete", {}, {vkDelete}, C::DeleteSelected},
        Chord{"KeypadPlus", {}, {vkAdd}, C::FasterNavigation},
        Chord{"KeypadMinus", {}, {vkSubtract}, C::SlowerNavigation},
        Chord{"Backspace", {}, {vkBack}, C::TakeBackTrackPoint}, Chord{"G", {}, {'G'}, C::ToggleGrid},
        // Ctrl alone belongs to the menus; the Ctrl tables win over Shift's.
        Chord{"CtrlZ", {Ctrl}, {'Z'}, C::None}, Chord{"CtrlM", {Ctrl}, {'M'}, C::None},
        Chord{"CtrlShift1", {Ctrl, Shift}, {'1'}, C::None},
        // Tool keys count while held; the others only when newly pressed.
        Chord{"HeldShift1", {Shift, '1'}, {}, C::MoveTool}, Chord{"HeldW", {'W'}, {}, C::MinMaxToggle},
        Chord{"HeldDelete", {vkDelete}, {}, C::None}, Chord{"HeldCtrlAltF", {Ctrl, Alt, 'F'}, {}, C::None},
        // The earlier row wins.
        Chord{"HeldMThenDelete", {'M'}, {vkDelete}, C::MoveCameraTool},
        Chord{"ZAndS", {}, {'Z', 'S'}, C::ZoomCameraTool}, Chord{"K", {}, {'K'}, C::None},
        Chord{"ShiftAlone", {}, {Shift}, C::None}),
    [](const ::testing::TestParamInfo<Chord>& info) { return info.param.name; });

// The keys a viewport keeps from the menus: those of the table the modifiers choose, never a
// Ctrl accelerator's.
TEST(KeyboardShortcuts, ClaimsTheKeysOfTheTableItsModifiersChoose) {
    struct Case {
        int32_t key;
        bool ctrl, shift, alt;
        bool claimed;
    };
    // Z with Ctrl alone is left to the menus, but with Ctrl and Shift it is claimed. With Shift
    // and Alt both down Shift's table is used, so C is claimed and A, which is in Alt's table, is
    // not.
    const Case cases[] = {
        {'D', false, false, true, true},       {'A', false, false, true, true},
        {'K', false, false, true, false},      {'Z', true, false, false, false},
        {'N', true, false, false, false},      {'Z', true, true, false, true},
        {'F', true, false, true, true},        {'C', false, true, false, true},
        {'C', false, true, true, true},        {'A', false, true, true, false},
        {vkDelete, false, false, false, true}, {'D', false, false, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.claimed, KeyboardShortcuts::Claims(c.key, c.ctrl, c.shift, c.alt))
            << char(c.key) << " ctrl " << c.ctrl << " shift " << c.shift << " alt " << c.alt;
}

TEST(KeyboardShortcuts, KeyOfARowNeverTriedKeepsItsMarkForTheNextKey) {
    AsyncKeyState keys;
    keys.Press(vkDelete);
    keys.Press('G');
    // Both keys have a mark, and the Delete row is tried before the G row. The search ends there
    // without querying G, so the second call still finds G's mark. By the third call both marks
    // are used up, though neither key was released.
    EXPECT_EQ(C::DeleteSelected, KeyboardShortcuts::Choose(keys));
    EXPECT_EQ(C::ToggleGrid, KeyboardShortcuts::Choose(keys));
    EXPECT_EQ(C::None, KeyboardShortcuts::Choose(keys));
}

TEST(KeyboardShortcuts, NavigationSpeedDoublesAndHalvesWithinItsRange) {
    double speed = 1.0;
    // 1 doubles to 2, 4 and 8. Powers of two are exact in a double, so plain equality will do.
    for (int i = 0; i < 3; ++i)
        speed = KeyboardShortcuts::FasterNavigationSpeed(speed);
    EXPECT_EQ(8.0, speed);
    EXPECT_EQ(4.0, KeyboardShortcuts::SlowerNavigationSpeed(speed));

    // Without a limit, 100 doublings would take 8 to 2 to the power 103; ending on exactly the
    // maximum shows that the steps are held to the range.
    for (int i = 0; i < 100; ++i)
        speed = KeyboardShortcuts::FasterNavigationSpeed(speed);
    EXPECT_EQ(KeyboardShortcuts::kMaxNavigationSpeed, speed);
    for (int i = 0; i < 100; ++i)
        speed = KeyboardShortcuts::SlowerNavigationSpeed(speed);
    EXPECT_EQ(KeyboardShortcuts::kMinNavigationSpeed, speed);
    // A speed of zero could never be doubled back up, so the lower end has to stay above it.
    EXPECT_GT(speed, 0.0);
}

} // namespace
