#pragma once

#include <QString>

// Loads a plug-in library once in a copy of the editor's process (a fork), where nothing its
// loading does can harm the editor: an exception out of a static constructor (which the system
// loader turns into the end of the process), a crash, a symbol the system cannot resolve, a
// constructor that never returns. The copy only loads the library and ends; the editor loads it
// itself afterwards.
//
// Empty when the copy loaded the library, or when no copy could be made (the editor then loads
// the file unprobed); otherwise the reason, in the interface language.
QString ProbePluginLoad(const QString& path);
