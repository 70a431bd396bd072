#pragma once

#include <QString>

// What the editor keeps, in the settings store, of the plug-in files that stopped it while the
// system loaded them. A crash inside the system loader (a static constructor that crashes) cannot
// be caught, so the file is noted before it is loaded and the note is cleared once it is loaded;
// a note found at the next start names the file that stopped the editor. Such a file is passed
// over at every start until it changes (its size or time of change) or the user asks to try it
// again.
//
// At the start of loading: a note left by the last start becomes a file that stopped the editor.
void CollectPluginLoadNote();
// Around the system's load of path.
void NotePluginLoading(const QString& path);
void ClearPluginLoadingNote();
// Whether path stopped the editor and is still the same file. A note of a file that has changed
// since is dropped.
bool PluginStoppedTheEditor(const QString& path);
// The user asked to try path again: its note is dropped.
void ForgetPluginStop(const QString& path);
