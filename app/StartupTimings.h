#pragma once

// The waits of the start-up sequence, in milliseconds. Tests shorten them.
struct StartupTimings {
    int splashMinimum = 3000; // the splash's timer
    int splashPoll = 100;     // the splash's wait between looks at its timer
    int splashHandOver = 500; // the splash stays this long after the main window has loaded
    int idlePause = 3;        // the idle loop's pause per turn
};
