#pragma once

#include <QString>

// The newest line of the engine's log, whole, or "" when the log is empty. A line may name several
// paths, each as long as the system allows (a failed save names the world and the file it could
// not write, then the system's reason at the end), so no fixed room holds every line.
QString LastEngineLogLine();
