/*
 * Holds the last error message and the replaceable actions that unload the main window and end the
 * process.
 */
#include "app/ErrorTermination.h"

#include <cstdlib>
#include <utility>

QString gLastErrorMessage;
bool gTerminatingOnError = false;

namespace {

std::function<void()> g_unloadMain;
std::function<void(int)> g_endProgram;

} // namespace

void SetUnloadForTermination(std::function<void()> unloadMainWindow) {
    g_unloadMain = std::move(unloadMainWindow);
}

void UnloadMainWindowForTermination() {
    // Calling an empty std::function would throw, so a missing unload is skipped.
    if (g_unloadMain)
        g_unloadMain();
}

void EndProgramNow(int code) {
    if (g_endProgram) {
        g_endProgram(code);
        return;
    }
    std::exit(code);
}

void SetEndProgramAction(std::function<void(int)> action) {
    g_endProgram = std::move(action);
}
