#pragma once

// The engine's newest log line, whole however long, or "" when the log is empty: for the tests
// that call the engine library itself (kestrom/kestrom.h). The engine's reading grows its room
// until the line fits, so no test guesses how long a line with its paths may be.
#include "engine/EngineLogLine.h"
#include "kestrom/kestrom.h"

#include <string>

inline std::string LastLogLine() {
    return WholeEngineLogLine(QOR_engine_get_last_log_line).toStdString();
}
