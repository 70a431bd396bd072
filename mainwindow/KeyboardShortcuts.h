#pragma once

#include <cstdint>

class AsyncKeyState;

// What a viewport shortcut asks for.
enum class ShortcutCommand {
    None,
    ZoomExtentAll,
    Fetch,
    Hold,
    Toggle3DCard,
    ZoomExtentSingle,
    Mirror,
    MoveTool,
    RotateTool,
    ScaleTool,
    CenterObjInView,
    Atmosphere,
    SelectionWindow,
    Duplicate,
    Align,
    Displace,
    Wireframe,
    MoveCameraTool,
    ZoomCameraTool,
    MinMaxToggle,
    RevolveTool,
    PanTool,
    SelectTool,
    DeleteSelected,
    FasterNavigation,
    SlowerNavigation,
    TakeBackTrackPoint,
    ToggleGrid,
};

// The viewport shortcuts: five tables, one chosen by the modifier keys held (Ctrl first), whose
// rows are tried in order against the live key state until one matches. Rows read the key's
// state, never the event's key code, so a key held down while another is pressed still counts.
class KeyboardShortcuts {
public:
    // The command of the first matching row of the table the modifiers choose; None when no
    // table applies or no row matches. Each row tried queries its key, so it clears that key's
    // newly-pressed mark, as the platform's own key state does.
    static ShortcutCommand Choose(AsyncKeyState& keys);
    // Whether the table these modifiers choose has a row for virtualKey: a key the viewport
    // acts on, which no menu may take from it. Queries no key state.
    static bool Claims(int32_t virtualKey, bool ctrl, bool shift, bool alt);

    // Navigation speed after the keypad's + or -. It stays finite and above zero: at either end
    // of its range the key leaves it as it is.
    static double FasterNavigationSpeed(double speed);
    static double SlowerNavigationSpeed(double speed);
    static constexpr double kMinNavigationSpeed = 1.0 / 4096.0;
    static constexpr double kMaxNavigationSpeed = 4096.0;
};
