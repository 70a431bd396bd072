#pragma once

#include "plugins/PluginVerdicts.h"

#include <QString>
#include <cstdint>
#include <vector>

// What the editor notes of the plug-in code it runs, so that a file whose code ended the editor
// is named at the next start (and passed over unless the user tries it again, mdlPlugins.h).
//
// Each editor process keeps a note of its own, a file in a folder beside the settings store, from
// the plug-ins' load to their unload. While the editor loads a library and starts its plug-in up,
// the note names the file (written before, cleared after), so whatever ends the process meanwhile
// (a crash, exit(), a hang the user ends) leaves it named, unless the crash is in the code of
// another plug-in loaded before (a thread of its own), which is named instead. So does each later
// call of a plug-in (NotePluginCall): exit(), _exit() or a hang the user ends in it leaves the
// plug-in named as the one that stopped the editor in a call. The handler of fatal signals, and in
// a build under sanitizers the callback of a sanitizer that ends the process over a fault it found,
// look for the plug-in whose code is on the crashing thread's stack and write its file into the
// note (a crash whose thread shows no plug-in's code names none, also during a call), and exit()
// or quick_exit() called in plug-in code (a call, its own widget's slot, a thread of its own) names
// that plug-in; their places and texts were made ready beforehand. A library the editor loaded and
// then refused stays loaded with whatever it started: its code is noted too, and a crash in it
// names its file as one that stopped the editor at its load. A note of a process that still runs
// is another editor's, and no stop. Only the editor's own process writes its note: a copy of it
// that a plug-in forked shares the note's descriptor, and its crash or end is its own.

struct PluginStopNote {
    QString file;
    PluginStop stop = PluginStop::None;
    // The note that names it.
    QString note;
};
// The files named by the notes of editor processes that have ended. The notes stay until
// RemovePluginStopNotes: only once their stops are kept elsewhere (in the verdicts) may they go,
// so that an editor that ends meanwhile, or another one reading them at the same time, loses none.
std::vector<PluginStopNote> CollectPluginStopNotes();
void RemovePluginStopNotes(const std::vector<PluginStopNote>& notes);

// This process's note, and the handler of fatal signals, from the plug-ins' load to their unload.
void BeginPluginNotes();
void EndPluginNotes();
// While file's library is loaded and its plug-in started up; index is the plug-in's, or the one it
// will have while its library is loaded.
void NotePluginStarting(const QString& file, int32_t index);
void ClearPluginStarting();
// While a call of plug-in index runs, after the start-ups: the note names its file. Gives the
// plug-in whose call the note named before (0 for none), for NotePluginCallOver when the call is
// over. Calls may nest (a plug-in's call that makes the editor tell the others): the innermost is
// named.
int32_t NotePluginCall(int32_t index) noexcept;
void NotePluginCallOver(int32_t outer) noexcept;
// The library of plug-in index, loaded from file, holds the code at address: from now on its code
// is known by address.
void NotePluginCode(int32_t index, const QString& file, const void* address);
// The library loaded from file, which holds the code at address, was refused after its load (its
// plug-in answered otherwise than at its check) and stays loaded: a crash in its code from now on
// names it as the file that stopped the editor at its load. A null address notes nothing.
void NoteRefusedPluginCode(const QString& file, const void* address);

// The plug-in whose code is on the calling thread's stack (the innermost), 0 for none.
int32_t PluginOnThisStack() noexcept;
