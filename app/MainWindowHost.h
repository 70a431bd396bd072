#pragma once

class QWidget;

// What the start routine and the splash window need of the main window.
class MainWindowHost {
public:
    virtual ~MainWindowHost() = default;

    // Shows the main window; the first call runs its load, later calls change nothing.
    virtual void Show() = 0;
    virtual bool WorldLoaded() const = 0;
    // Set by the main window's unload; ends the idle loop.
    virtual bool Terminate() const = 0;
    // Applies pending mouse-wheel movement to the focused viewport.
    virtual void ScrollCheck() = 0;
};
