#pragma once

#include "math/AppError.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class IPlgFrktoZUL;
class IZULtoPlgFrk;
class PluginWindowHost;

// The plug-ins: every "*.so" of the program folder's `plugins` folder that exports the
// framework's factory with the editor's layout version (plgfrk/PlgFrk.h), loaded once at the
// main window's load and released at its unload. A plug-in's index in the table (from 1) is its
// identity for the whole run.
//
// A plug-in's failure never stops what the editor is doing: it is written to the error log and
// shown to the user, naming the plug-in, and the editor goes on with its own work and the other
// plug-ins.

// The table: PluginCount entries, 1 to PluginCount. PluginTable raises error 9 for an index
// outside them, or for an entry that was unloaded (UnloadPlugins, or a plug-in whose SetHost
// failed); PluginLoaded tells whether PluginTable(index) may be called.
int32_t PluginCount();
IPlgFrktoZUL& PluginTable(int32_t index);
bool PluginLoaded(int32_t index);
// The file plug-in index was loaded from.
QString PluginFile(int32_t index);

// Makes the host that plug-in index receives through SetHost. Each plug-in has its own, so that
// the host knows which plug-in calls it; it lives until the plug-ins are unloaded.
using PluginHostFactory = std::function<std::shared_ptr<IZULtoPlgFrk>(int32_t index)>;

// Begins the check of the plug-in folder's new and changed files (PluginCheck.h) at once, so that
// it runs while the editor sets itself up; LoadPlugins takes its verdicts, or begins it itself when
// it was not begun or the folder has changed since. Needs no application object, and tells the
// user nothing.
void BeginPluginChecks();
// Loads the plug-ins, then starts each up with its host and the main window's side of the set-up.
void LoadAndInitPlugins(const PluginHostFactory& hosts, PluginWindowHost& window);
// Finds, checks and version-checks the plug-ins of ProgramFolder()/plugins into the table. A file
// that is a named pipe or device, or no whole shared object of this machine, gives message 157 with
// its full path and the reason, also in the error log. Every other file is checked once in a
// process of its own (PluginCheck.h) while its verdict is kept (PluginVerdicts.h): one that throws,
// crashes or ends while it loads or while its plug-in is created or tells its version, lacks the
// factory, was built for another layout or a newer Qt, gets message 157 and the reason, from the
// kept verdict until it changes. Each file has the check's time limit from the moment its own load
// begins. One the system cannot load (a library it needs may be missing), whose check ran out of
// that time or was killed from outside gets it at this start only, and is checked again at the
// next (in a program of its own when its time ran out or it was killed); one whose check ran out of
// time at two starts
// in a row keeps it until it changes, also when the check, the layout or Qt changes. No file's
// check waits for a slow one's. The start waits for the check with the events going on: the check
// comes to no file after the time limit from its start, a file at hand then keeps its own limit,
// and a small window names the files being checked and the seconds left once that takes more than
// a moment. A plug-in the check found to tell a version this editor does not accept gives messages
// 155 and 156, one that told the name of a plug-in loaded before it message 157, and either is
// skipped without being loaded; then the editor loads the file, and judges the same again by what
// the plug-in tells it there (a library refused then stays loaded, its code noted,
// PluginCrashNotes.h). Every file the load refuses is told in one box at its end, with the files
// the check did not come to or could not check at all. A file that stopped the editor at an
// earlier start, or whose plug-in stopped it in a later call, is named at the next start and
// passed over unless the user answers Yes (No is the default) to trying it again, from the stops
// kept when the check is over (PluginCrashNotes.h).
void LoadPlugins();
// For each plug-in in table order, under its note of start-up: SetHost, RootGroupHandle, PluginIndex,
// PluginType and the
// set-up of its kind (menu entries of a file-format plug-in, band and View > Toolbar Bands entry
// of a tool bar plug-in), step by step. A failing step is logged and shown with message 158,
// naming the plug-in, and the start-up goes on with the next step; a plug-in whose SetHost fails
// is unloaded instead, as it cannot reach the editor. From here until UnloadPlugins, every call of
// a plug-in ends the busy state and progress mode of window that it left on (PluginCall.h).
void InitPlugins(const PluginHostFactory& hosts, PluginWindowHost& window);
// Logs the counts of calls refused from other threads, releases every plug-in, 1 to PluginCount in
// order, then their hosts, and ends this process's note; the count stays. A failure goes to the
// caller.
void UnloadPlugins();

// The entries named "*.so" of folder that are no folders, hidden ones and special files included,
// by absolute path in name order; none when the folder does not exist.
QStringList FindPluginFiles(const QString& folder);
// The file's name without its folder and without its last extension: /a/Exporter.new.so gives
// Exporter.new.
QString GetFileTitle(const QString& path);
// A plug-in version is accepted when it is 0 or when the second character of its decimal text is
// "2": 12, 120, 22 and -2 pass; 2, 20 and 13 do not.
bool PluginVersionAccepted(int32_t version);

// How the plug-in is named to the user: 'name' (file), or 'file' when it cannot tell its name.
QString PluginLabel(int32_t index);
// Reports that plug-in index failed in operation: the error log gets the plug-in's name and file,
// the operation and the error's number, description and trace; the user gets a message naming
// the plug-in with the error's number and description. With once, a failure of an operation that
// was shown for this plug-in before is logged only. Never raises.
void ReportPluginFailure(int32_t index, const QString& operation, const AppError& error, bool once) noexcept;
// A plug-in's own report of an error it met (the host's ReportError): logged as an unexpected
// error with the plug-in's name and file, and shown naming the plug-in. Never raises.
void ReportPluginError(int32_t index, int32_t number, const QString& description,
                       const QString& source) noexcept;
// Runs body, one step of the editor's own work with plug-in index: a failure of it is reported,
// naming the operation of the plug-in that failed (operation when the failure was none of the
// plug-in's), and the answer is false; the caller goes on. With once, as ReportPluginFailure.
bool GuardPluginStep(int32_t index, const QString& operation, const std::function<void()>& body,
                     bool once = true);

// A plug-in's import or export, by its index; error 9 for an index outside the table. After an
// import the world counts as changed; after a failed one, whose plug-in left the world as it was,
// the unsaved mark and the undo stack stay as they were. A failure of the plug-in is raised as a
// PluginCallFailed.
void PluginImport(int32_t index);
void PluginExport(int32_t index);
// Undoes or redoes the last action of the plug-in at index; as PluginImport.
void PluginUndo(int32_t index);
void PluginRedo(int32_t index);

// The notices. Each walks the table in order. A plug-in that fails in a notice is reported once,
// naming it, and gets no more of that notice in this session; the others are told, and the
// caller goes on: nothing is raised.
void InformPluginsOfKeyPress(int16_t& keyCode, int16_t& shift);
void InformPluginsOfWorldChange();
void InformPluginsOfSelectedEntityChange();
void InformPluginsOfChangeInRootGrpHandle();

// The viewport events, for every plug-in that wants viewport events at the time of the call. The
// mouse procedures are true when any plug-in handled the event; each plug-in sees the arguments
// as the one before it left them. These come at event rate: a plug-in that fails in one is
// reported once, naming it and its file, and gets no viewport events for the rest of the run;
// the others go on.
bool Plugin_MouseMove(int16_t& viewport, int16_t& button, int16_t& shift, float& x, float& y);
bool Plugin_MouseUp(int16_t& viewport, int16_t& button, int16_t& shift, float& x, float& y);
// Lets the plug-ins draw into the engine's device context dc of the viewport being painted.
void Plugin_Paint(int16_t viewport, int32_t dc);

// The lowest index whose PluginName equals name exactly (case counts), 0 when none does. A
// plug-in that cannot tell its name is reported once and passed over.
int32_t GetPluginIndexByName(const QString& name);
