#pragma once

#include "app/StartupTimings.h"

#include <cstdint>
#include <memory>

class MainWindowHost;
class PlgFrkUtil;

extern std::unique_ptr<PlgFrkUtil> gPlgFrkUtil;
// The "ShowSplashScreen" preference as read at start-up; 1 shows the splash.
extern int32_t ShowSplashScreen;

// Reads "ShowSplashScreen": a numeric text rounds to the nearest integer (halves to even),
// anything else, and a missing key, counts as 1.
int32_t ReadShowSplashScreen();

// One turn of the idle loop: wheel check, queued events, then the picture quality while a
// world is loaded. Returns false once the main window has unloaded.
bool IdleLoopTurn(MainWindowHost& form1);

// Runs the idle loop until the main window has unloaded.
void IdleLoop(MainWindowHost& form1, const StartupTimings& timings);

// The start routine: set-up, splash, main window, idle loop, release. Returns when the
// program is to end.
int Main(MainWindowHost& form1, const StartupTimings& timings = StartupTimings());
