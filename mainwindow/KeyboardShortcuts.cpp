/*
 * Turns the live key state into one viewport command by way of constant tables. Choose samples the
 * modifiers, TableFor picks the table and FirstMatch returns its first hit. Claims goes through
 * the same TableFor, so both agree on which keys a modifier combination gives to the viewport. The
 * two speed functions are plain arithmetic and share nothing with the tables.
 */
#include "mainwindow/KeyboardShortcuts.h"

#include "app/AsyncKeyState.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace {

// A Held row matches on every call while its key stays down, so it suits choosing a tool; commands
// such as Duplicate use NewlyPressed so that one press does not repeat them.
enum class KeyTest { Held, NewlyPressed };

struct ShortcutRow {
    int32_t virtualKey;
    KeyTest test;
    ShortcutCommand command;
};

using C = ShortcutCommand;
constexpr KeyTest kHeld = KeyTest::Held;
constexpr KeyTest kNew = KeyTest::NewlyPressed;

constexpr ShortcutRow kCtrlShift[] = {
    {'Z', kNew, C::ZoomExtentAll},
};

constexpr ShortcutRow kCtrlAlt[] = {
    {'F', kNew, C::Fetch},        {'H', kNew, C::Hold},
    {'V', kNew, C::Toggle3DCard}, {'Z', kNew, C::ZoomExtentSingle},
    {'M', kNew, C::Mirror},
};

constexpr ShortcutRow kShift[] = {
    {'1', kHeld, C::MoveTool},
    {'2', kHeld, C::RotateTool},
    {'3', kHeld, C::ScaleTool},
    {'C', kNew, C::CenterObjInView},
};

constexpr ShortcutRow kAlt[] = {
    {'A', kNew, C::Atmosphere}, {'S', kNew, C::SelectionWindow}, {'D', kNew, C::Duplicate},
    {'L', kNew, C::Align},      {'Q', kNew, C::Displace},
};

// Row order matters: a tool key held while Delete is pressed chooses the tool and deletes
// nothing.
constexpr ShortcutRow kPlain[] = {
    {vkF2, kNew, C::Wireframe},
    {'M', kHeld, C::MoveCameraTool},
    {'Z', kHeld, C::ZoomCameraTool},
    {'W', kHeld, C::MinMaxToggle},
    {'R', kHeld, C::RevolveTool},
    {'P', kHeld, C::PanTool},
    {'S', kHeld, C::SelectTool},
    {vkDelete, kNew, C::DeleteSelected},
    {vkAdd, kNew, C::FasterNavigation},
    {vkSubtract, kNew, C::SlowerNavigation},
    {vkBack, kNew, C::TakeBackTrackPoint},
    {'G', kNew, C::ToggleGrid},
};

// The search stops at the first hit, so the keys of later rows are not queried and keep their
// newly-pressed marks for a later call.
ShortcutCommand FirstMatch(AsyncKeyState& keys, std::span<const ShortcutRow> table) {
    for (const ShortcutRow& row : table) {
        const bool hit =
            row.test == KeyTest::Held ? keys.Held(row.virtualKey) : keys.NewlyPressed(row.virtualKey);
        if (hit)
            return row.command;
    }
    return ShortcutCommand::None;
}

// The table the modifiers choose, Ctrl first; none for Ctrl alone, which belongs to the menus'
// accelerators.
std::span<const ShortcutRow> TableFor(bool ctrl, bool shift, bool alt) {
    // With more modifiers down the earlier test wins: Ctrl+Shift+Alt gives kCtrlShift, and
    // Shift+Alt gives kShift.
    if (ctrl) {
        if (shift)
            return kCtrlShift;
        if (alt)
            return kCtrlAlt;
        return {};
    }
    if (shift)
        return kShift;
    if (alt)
        return kAlt;
    return kPlain;
}

} // namespace

ShortcutCommand KeyboardShortcuts::Choose(AsyncKeyState& keys) {
    const bool ctrl = keys.Held(vkControl);
    const bool shift = keys.Held(vkShift);
    const bool alt = keys.Held(vkMenu);
    return FirstMatch(keys, TableFor(ctrl, shift, alt));
}

bool KeyboardShortcuts::Claims(int32_t virtualKey, bool ctrl, bool shift, bool alt) {
    const std::span<const ShortcutRow> table = TableFor(ctrl, shift, alt);
    return std::any_of(table.begin(), table.end(),
                       [virtualKey](const ShortcutRow& row) { return row.virtualKey == virtualKey; });
}

double KeyboardShortcuts::FasterNavigationSpeed(double speed) {
    // From 2048 the speed becomes 4096, which is still allowed; from 4096 it would be 8192, so
    // 4096 is kept.
    const double faster = speed + speed;
    return std::isfinite(faster) && faster <= kMaxNavigationSpeed ? faster : speed;
}

double KeyboardShortcuts::SlowerNavigationSpeed(double speed) {
    // At the minimum of 1/4096, halving gives 1/8192, which is below the limit, so the speed stays
    // unchanged.
    const double slower = speed / 2;
    return std::isfinite(slower) && slower >= kMinNavigationSpeed ? slower : speed;
}
