#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class Form1;
class QAction;

// The commands of the main tool bars' buttons, chosen by the button's key, and the numeric
// transform dialog opened by a right-click on the active transform tool's button.
class ToolbarCommands {
public:
    // A tool key's tool mode and the viewport cursor that goes with it.
    struct Tool {
        int32_t mode;
        QString cursor;
    };
    // The tool of a key (compared in lower case), nothing for a key that is not a tool's. The
    // Select tool's cursor depends on whether a custom track is being laid.
    static std::optional<Tool> ToolForKey(const QString& key, bool customTrack);

    // A click on a main tool bar button: ends the polygon-cut mode, then runs the button's
    // command. Tool keys set the tool mode directly; the button group has already pressed the
    // clicked button.
    static void ButtonClick(Form1& form, const QAction& button);

    // A mouse release over tool bar index at (x, y) in the tool bar's coordinates. Released with
    // the right button strictly inside the active transform tool's button, it opens the numeric
    // transform dialog for a selection the tool can take.
    static void MouseUp(Form1& form, int16_t index, int16_t button, int16_t shift, float x, float y);

    // The selections the numeric dialog accepts for a tool mode (1 Move, 2 Rotate, 3 Scale).
    static bool DialogAcceptsSelection(int32_t toolMode, int32_t selectedEntityType);

    // Releases the polygon-cut tool's button (the first of tool bar "tlbrCut"), which ends the
    // cut mode; false when it was not pressed.
    static bool ReleaseCutButton(Form1& form);
};
