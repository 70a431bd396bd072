#pragma once

#include <QString>
#include <functional>

// What the error window (formError) shares with the error handling that shows it, in a unit of
// its own so that the window does not reach back into that code: the message of the last
// unexpected error, which the bug report quotes, and the program's end when the user chooses to
// terminate after it.

extern QString gLastErrorMessage;
extern bool gTerminatingOnError;

// The main window's unload, which runs when the user terminates; none while no main window is up.
void SetUnloadForTermination(std::function<void()> unloadMainWindow);
void UnloadMainWindowForTermination();

// Ends the program at once. Tests replace the action so the test process survives; then the
// call returns and the caller must return at once too.
void EndProgramNow(int code);
void SetEndProgramAction(std::function<void(int)> action);
