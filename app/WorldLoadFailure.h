#pragma once

#include "app/SystemReason.h"

#include <QString>
#include <cstdint>

// Why the engine did not load a world file, in the interface language, by the kind
// QOR_engine_get_load_failure gives (the file empty, cut short, not a world of this engine, ...);
// "" for no failure. The editor and the viewer say it alike.
QString WorldLoadFailureReason(int32_t kind, InterfaceText text);

// The line that tells the user why the world file could not be loaded: why it cannot be opened,
// as SystemReason says it, when it cannot; else the file and the engine's kind of failure, in the
// interface language. The engine's own words are for the log.
QString WorldNotLoadedLine(const QString& file, int32_t kind, InterfaceText text);
inline QString WorldNotLoadedLine(const QString& file, int32_t kind) {
    return WorldNotLoadedLine(file, kind, GetLocaleString);
}

// Writes the engine's own line of a refused file to the error log as a warning: it names what
// exactly the engine refused, which the user's line leaves out. Nothing for an empty line.
void LogEngineLineOfRefusal(const QString& engineLine);
