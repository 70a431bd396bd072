#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

class IPlgFrktoZUL;
class IZULtoPlgFrk;
class PluginWindowHost;

// The plug-ins: every "*.so" of the program folder's `plugins` folder that exports the
// framework's factory with the editor's layout version (plgfrk/PlgFrk.h), loaded once at the
// main window's load and released at its unload. A plug-in's index in the table (from 1) is its
// identity for the whole run.

// The table: PluginCount entries, 1 to PluginCount. PluginTable raises error 9 for an index
// outside them, or for an entry that UnloadPlugins has emptied.
int32_t PluginCount();
IPlgFrktoZUL& PluginTable(int32_t index);
// The file plug-in index was loaded from.
QString PluginFile(int32_t index);

// Loads the plug-ins, then starts each up with host and the main window's side of the set-up.
void LoadAndInitPlugins(IZULtoPlgFrk& host, PluginWindowHost& window);
// Finds, loads and version-checks the plug-ins of ProgramFolder()/plugins into the table. A
// file that cannot be loaded, lacks the factory or was built for another layout gives message
// 157 with its full path, and the loader's reason goes to the error log; a plug-in of another
// version gives messages 155 and 156. Either is skipped.
void LoadPlugins();
// For each plug-in in table order: SetHost, RootGroupHandle, PluginIndex, PluginType and the
// set-up of its kind (menu entries of a file-format plug-in, band and View > Toolbar Bands entry
// of a tool bar plug-in). A failing step is logged and shown with message 158, and the start-up
// goes on with the next step. From here until UnloadPlugins, a failed call of a plug-in ends the
// busy state and progress mode of window that it left on (PluginCall.h).
void InitPlugins(IZULtoPlgFrk& host, PluginWindowHost& window);
// Releases every plug-in, 1 to PluginCount in order; the count stays. A failure goes to the
// caller.
void UnloadPlugins();

// The "*.so" files of folder, hidden ones included, by absolute path in name order; none when
// the folder does not exist.
QStringList FindPluginFiles(const QString& folder);
// The file's name without its folder and without its last extension: /a/Exporter.new.so gives
// Exporter.new.
QString GetFileTitle(const QString& path);
// A plug-in version is accepted when it is 0 or when the second character of its decimal text is
// "2": 12, 120, 22 and -2 pass; 2, 20 and 13 do not.
bool PluginVersionAccepted(int32_t version);

// A plug-in's import or export, by its index; error 9 for an index outside the table. After an
// import the world counts as changed.
void PluginImport(int32_t index);
void PluginExport(int32_t index);
// Undoes or redoes the last action of the plug-in at index.
void PluginUndo(int32_t index);
void PluginRedo(int32_t index);

// The notices. Each walks the table in order; the first failure stops the walk and is raised to
// the caller with this module's and the procedure's trace.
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
// failure goes to the caller.
int32_t GetPluginIndexByName(const QString& name);
