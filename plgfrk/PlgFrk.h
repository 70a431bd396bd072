#pragma once

// The plug-in framework: the two interfaces between the editor and its plug-ins, their ids, the
// layout version, and what a plug-in library exports. The one header a plug-in includes (with
// plgfrk/PlgFrkPlugin.h for the base class that answers every operation with its default).
//
// A plug-in is a shared library in the editor's `plugins` folder that exports
// PlgFrkLayoutVersion, PlgFrkQtVersion and PlgFrkCreatePlugin (PLGFRK_EXPORT_PLUGIN below writes
// them). The editor reads the layout version and the Qt version first and loads the library
// only when they fit; then it creates the plug-in, an IPlgFrktoZUL, and hands it the host, an
// IZULtoPlgFrk.
//
// What a plug-in is built with. Both interfaces are C++ classes of virtual operations and texts
// cross them as QString, so a plug-in shares the editor's binary interface:
//   - a C++17 (or later) compiler of the Itanium C++ ABI, GCC or Clang, for 64-bit Linux;
//   - Qt 6, the editor's major version, no newer than the Qt 6 the editor runs with.
// This header stops a build that breaks the first two; at load the editor refuses, with "Failed
// Loading Plugin: <file>" and the reason (also in its error log), a file that is no whole shared
// object of this machine (one cut short by an interrupted copy, say), a library of another
// interface layout, one built against another Qt major version and one built against a newer Qt 6
// than its own. The first time it sees a file (and again whenever the file changes) it checks the
// library in a process of its own, the check program beside the editor, on Qt's offscreen
// platform: the program loads every symbol of the library at once (one the system cannot find
// refuses the file with the symbol's name; orvane_add_plugin links with --no-undefined, so that
// the linker says so first), creates the plug-in and reads its PluginVersion and PluginName, which
// the editor judges before it loads the file (a version it does not accept, a name the plug-in of
// a file before it has: the file is refused without being loaded). A process checks the new files
// of a start one after the other; a file that takes longer than a moment hands the files after it
// to another process, so there may be several, at most 16 check processes at once; what a library
// starts there (threads, child processes, also one in a session of its own) ends with it. A copy
// of the program that a library makes by forking, at any time, is a process of its own, in the
// check and in the editor alike: it ends as soon as it comes back from the library (at its load,
// or from a call of the editor's), its exit() runs the exit handlers registered in it and those the
// forking library registered with atexit() and its static destructors, writes its buffered output
// and ends with its status, running none of the program's own, and nothing it does (a crash among
// them) is put on any file. A
// library that throws, crashes or ends the program there (checked alone when others were loaded
// before it) is refused with what happened, until the file changes; the editor keeps the verdict
// and does not check an unchanged file again. The check of a file must finish within 30 seconds
// from the moment its load begins, however late that is: a file still loading then, one the system
// could not load (a library it needs is missing), one whose check was ended from outside (a signal
// another process sent) and those the check did not come to within its 30 seconds are refused at
// this start only and checked again at the next; one that did not finish at two starts in a row
// (out of time or ended from outside) is refused until the file changes. So a library's static constructors,
// and the plug-in's constructor, run at least twice (in the check, then in the editor), again at each start
// until the check passes the file, then once a start: they must not rely on the display (the check has none)
// or end the program. A file whose library or plug-in stopped the editor all the same, at start-up or in a
// later call (a crash in its code, also in a thread of its own while another file loads; exit() or
// quick_exit() called from its code; any end while the editor's call into it runs), is named at the next
// start and passed over unless the user chooses to try it again. Two plug-ins of one PluginName: the second
// file is refused.
//
// Both interfaces are tables of virtual operations in a fixed order: the order of the
// declarations below is the layout, which kPlgFrkLayoutVersion stands for. Every operation
// returns a PlgFrkStatus. A property read takes the address that receives the value, a property
// write takes the value; a method takes its parameters in order (by reference where the editor
// or the plug-in may change them) and, when it has a result, the address that receives it last.
// Entries that are never called keep their places.
//
// Texts cross as QString: a text parameter as const QString& (the callee never changes it), a
// text the callee fills as QString&, a text result as QString*. Arrays cross as PlgFrkArray
// descriptors of the caller's own storage (plgfrk/PlgFrkArray.h).

#include "plgfrk/PlgFrkArray.h"
#include "plgfrk/PlgFrkStatus.h"

#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#if !defined(__GNUC__) || !defined(__cplusplus) || __cplusplus < 201703L
#error "A plug-in is built as C++17 or later with GCC or Clang: the editor's C++ binary interface."
#endif
#if QT_VERSION_MAJOR != 6
#error "A plug-in is built against Qt 6, the Qt of the editor."
#endif

class QWidget;
class IPlgFrktoZUL;
class IZULtoPlgFrk;

// Interface and class ids, as the framework has always published them.
inline constexpr const char* kIID_IPlgFrktoZUL = "{576BAB97-E5BF-4B8A-8D7D-A6557E39BD0B}";
inline constexpr const char* kIID_IZULtoPlgFrk = "{6309E06D-85FC-4A71-9B4B-A8FBA827730E}";
inline constexpr const char* kCLSID_PlgFrkUtil = "{1528445D-44C1-4E12-A037-E5BABD9F5641}";
inline constexpr const char* kIID_PlgFrkUtil = "{1D6A787B-A082-4C0D-96B0-FBB4B40530FD}";

// The layout of both interfaces. Raised whenever an operation is added, removed, moved or changes
// its parameters; a plug-in built for another layout is not loaded.
inline constexpr int32_t kPlgFrkLayoutVersion = 1;

// The names of what a plug-in library exports.
inline constexpr const char* kPlgFrkLayoutVersionSymbol = "PlgFrkLayoutVersion";
inline constexpr const char* kPlgFrkQtVersionSymbol = "PlgFrkQtVersion";
inline constexpr const char* kPlgFrkCreatePluginSymbol = "PlgFrkCreatePlugin";
using PlgFrkLayoutVersionFn = int32_t (*)();
// QT_VERSION as the plug-in was compiled: 0xMMNNPP, major, minor, patch.
using PlgFrkQtVersionFn = int32_t (*)();
using PlgFrkCreatePluginFn = IPlgFrktoZUL* (*)();

// What PluginType answers.
enum PluginKind : int32_t {
    PluginKindFileFormat = 0, // may offer File > Import and File > Export entries
    PluginKindToolbar = 2,    // brings a tool bar that the editor shows in a band of its own
};

// The plug-in interface: implemented by each plug-in, called by the editor on its one thread.
// Slot numbers in the comments; the operations the editor never calls are reserved entries that
// answer success. Derive from PlgFrkPlugin (plgfrk/PlgFrkPlugin.h) to write only the operations
// you use.
//
// At start-up, after the main window is set up and before the first world, the editor calls, in
// this order: PluginVersion (another version is reported as "Plugin '<name>' is not compatible
// with Orvane version 2" and not loaded), SetHost, RootGroupHandle, PluginIndex, PluginType, then
// the set-up of the kind: a file-format plug-in's SupportsImport and SupportsExport, a tool bar
// plug-in's ToolbarFrame, ToolbarFrameIndex, ToolbarFlag29, ToolbarBandIndex and
// ToolbarMenuCaption. From then on it sends the notices and events below until the main window
// closes, when it destroys the plug-in (before the world is unloaded).
//
// The editor always passes a place for a result (never null). A failure is a failing status, or
// an exception that leaves an operation (the editor catches it at its edge and takes it as a
// failure with number PlgFrkStatus::kException). What the editor does with a failure:
//   - at start-up (PluginVersion to PluginType, and the kind's set-up): the step is logged and
//     reported naming the plug-in, and the start-up goes on; a failing SetHost unloads the
//     plug-in (reported by name), which then gets no further call;
//   - in a notice (WorldChanged, RootGroupHandle, SelectedEntityChanged, UserLCIDChanged,
//     KeyPress): the editor's own operation is never cut short (a world still loads, menus still
//     follow the selection) and the other plug-ins still get the notice; the failure is
//     reported once, naming the plug-in;
//   - in Undo or Redo: the editor's undo stack stays as it was (the action is still there to be
//     undone, or redone) and the failure is reported naming the plug-in;
//   - in a viewport event: reported once, naming the plug-in and its file; the plug-in gets no
//     more viewport events in that session;
//   - in Import or Export: reported naming the plug-in; after a failed Import the editor's undo
//     stack and unsaved mark stay as they were, so leave the world as you found it (read the
//     whole file before you make anything).
class IPlgFrktoZUL {
public:
    // 0: a world was loaded or a new world made; the editor's state for it is complete. A notice.
    virtual PlgFrkStatus WorldChanged() = 0;
    // 1: the first call, once at start-up. The host outlives the plug-in. A failure unloads the
    // plug-in.
    virtual PlgFrkStatus SetHost(IZULtoPlgFrk* host) = 0;
    // 2: a PluginKind (any other value is loaded and notified, without menu entries or band).
    virtual PlgFrkStatus PluginType(int32_t* kind) = 0;
    // 3, 4: undo and redo the plug-in's most recent action recorded with AddPluginAction (Undo:
    // the most recent one not undone yet; Redo: the most recently undone one). The editor drops
    // entries without telling (a new change drops the redo entries, a new world or
    // ClearUndoRedoObject empties its stack, its depth is limited): keep your own list and
    // answer success to a call it cannot answer. Only a success moves the editor's stack, by
    // this one entry. While it runs, Edit > Undo and Redo, File > New, Open and Close do nothing
    // (they are logged as refused), and AddPluginAction and ClearUndoRedoObject fail with
    // PlgFrkStatus::kReplaying: the stack the entry belongs to must stay in place.
    virtual PlgFrkStatus Undo() = 0;
    virtual PlgFrkStatus Redo() = 0;
    // 5: the editor's selection changed (read it with GetSelectedEntity). A notice.
    virtual PlgFrkStatus SelectedEntityChanged() = 0;
    // 6
    virtual PlgFrkStatus Reserved6() { return PlgFrkStatus::Ok(); }
    // 7: a mouse button released in viewport index (0 to 3): the buttons (1 left, 2 right,
    // 4 middle), the Shift (1), Ctrl (2) and Alt (4) state, the position in the viewport's
    // pixels. What the plug-in writes is what the next plug-in and the viewport see; *handled
    // true makes the viewport skip its own handling.
    virtual PlgFrkStatus ViewPortMouseUp(int16_t& index, int16_t& button, int16_t& shift, float& x, float& y,
                                         bool* handled) = 0;
    // 8
    virtual PlgFrkStatus Reserved8() { return PlgFrkStatus::Ok(); }
    // 9: a mouse move in a viewport, as slot 7.
    virtual PlgFrkStatus ViewPortMouseMove(int16_t& index, int16_t& button, int16_t& shift, float& x,
                                           float& y, bool* handled) = 0;
    // 10: viewport index is being painted: the editor's overlays are drawn into the engine's
    // device context dc and the picture is not shown yet. The plug-in reaches the pixels through
    // the engine's QOR_engine_get_dc_image, which no pass-through offers: it calls it directly
    // ("Calling the engine directly" in the guide).
    virtual PlgFrkStatus ViewPortPaint(int16_t index, int32_t dc) = 0;
    // 11: the plug-in's display name and identity (menu captions, band records, lookup by name,
    // and the name the editor's reports give).
    virtual PlgFrkStatus PluginName(QString* name) = 0;
    // 12: the caption of a tool bar plug-in's entry in View > Toolbar Bands.
    virtual PlgFrkStatus ToolbarMenuCaption(QString* caption) = 0;
    // 13: asked before every viewport mouse-up, mouse-move and paint.
    virtual PlgFrkStatus WantsViewPortEvents(bool* wants) = 0;
    // 14: the world's root group, 0 while there is no world; again after every load or new world,
    // before WorldChanged. A notice.
    virtual PlgFrkStatus RootGroupHandle(int32_t handle) = 0;
    // 15: read right after the plug-in is created; 0, or a number whose second character is "2"
    // (12, 120, -2), is accepted.
    virtual PlgFrkStatus PluginVersion(int32_t* version) = 0;
    // 16
    virtual PlgFrkStatus Reserved16() { return PlgFrkStatus::Ok(); }
    // 17: the plug-in's 1-based index in the editor's table, its identity for this run.
    virtual PlgFrkStatus PluginIndex(int32_t index) = 0;
    // 18: the interface language changed (409 English, 407 German). A notice.
    virtual PlgFrkStatus UserLCIDChanged(int32_t lcid) = 0;
    // 19: a key-down in the main window or a viewport, after the editor's own shortcuts. A notice.
    virtual PlgFrkStatus KeyPress(int16_t keyCode, int16_t shift) = 0;
    // 20, 21: whether a file-format plug-in offers File > Import and File > Export entries.
    virtual PlgFrkStatus SupportsImport(bool* supports) = 0;
    virtual PlgFrkStatus SupportsExport(bool* supports) = 0;
    // 22, 23: the user chose the plug-in's entry; the result is not used. After an Import the
    // world counts as changed (closing asks to save) and the status bar's counts are refreshed.
    virtual PlgFrkStatus Import(int32_t* result) = 0;
    virtual PlgFrkStatus Export(int32_t* result) = 0;
    // 24: a tool bar plug-in's tool bar, or null for none. The plug-in keeps owning it and
    // deletes it when it is destroyed; the editor places it into a holder inside a band.
    virtual PlgFrkStatus ToolbarFrame(QWidget** frame) = 0;
    // 25, 26
    virtual PlgFrkStatus Reserved25() { return PlgFrkStatus::Ok(); }
    virtual PlgFrkStatus Reserved26() { return PlgFrkStatus::Ok(); }
    // 27: called before the tool bar is placed into a band again.
    virtual PlgFrkStatus ResetToolbarFrame() = 0;
    // 28
    virtual PlgFrkStatus Reserved28() { return PlgFrkStatus::Ok(); }
    // 29: written with 0 after the tool bar is placed; nothing reads it back.
    virtual PlgFrkStatus ToolbarFlag29(int32_t value) = 0;
    // 30, 31: the index of the band that holds the tool bar.
    virtual PlgFrkStatus ToolbarBandIndex(int32_t* index) = 0;
    virtual PlgFrkStatus ToolbarBandIndex(int32_t index) = 0;
    // 32, 33: the index of the holder that holds the tool bar (1 for the first tool bar plug-in).
    virtual PlgFrkStatus ToolbarFrameIndex(int32_t* index) = 0;
    virtual PlgFrkStatus ToolbarFrameIndex(int32_t index) = 0;

    // After the slots, so that slot k keeps its place k. The editor destroys the plug-in when it
    // unloads the plug-ins; it must not throw.
    virtual ~IPlgFrktoZUL() = default;
};

// Declares a reserved entry of the host interface with its slot number in its name.
#define PLGFRK_RESERVED_SLOT(n)                                                                              \
    virtual PlgFrkStatus Reserved##n() {                                                                     \
        return PlgFrkStatus::NotAvailable(QStringLiteral("IZULtoPlgFrk slot " #n));                          \
    }

// The host interface: implemented by the editor, called by plug-ins, slots 4 to 626. Call it only
// on the editor's thread: from a call of the editor into the plug-in, or from the plug-in's own
// widgets' events. A service or pass-through called from any other thread does nothing and fails
// with PlgFrkStatus::kOtherThread; the editor logs the call, naming the plug-in. Hand work done
// on a thread of your own back to the editor's thread (QMetaObject::invokeMethod with a queued
// connection) before you pass its results on. Every entry here answers
// PlgFrkStatus::NotAvailable (number 445, "Not available") unless the host overrides it: the
// editor's host overrides all of them, a test's stand-in may not.
//
// Results. A service's or pass-through's result comes through its last parameter, a pointer
// (T*) to the plug-in's own variable. A null pointer fails the call with error 5, "Invalid
// procedure call or argument", and nothing is done (the engine is not called). A parameter by
// reference (T&) is the plug-in's own variable too, read and written in place.
//
// Failures. A service that cannot do its work returns a failure status with the editor's number,
// description and the service's name as source; slots 26 to 33 and 619 to 626 instead answer -1
// in their result (0 when done) and always succeed.
//
// Arguments. A service of slots 4 to 48 refuses an argument it cannot act on before it changes
// anything: an index outside 1 to the count, or a viewport outside 0 to 3, with error 9
// ("Subscript out of range"); any other argument that names or means nothing (a handle or kind
// that names no entity in the world, error number 0, a progress maximum below 0 or a value
// outside 0 to the maximum, a progress maximum or value outside progress mode) with error 5.
// Slots 26 to 33 and 619 to 626 answer -1 for them instead.
//
// Changes of the world. A pass-through changes the engine's world and nothing else: it records no
// undo step, does not count as a change to save and repaints nothing. AddPluginAction records one
// step of the plug-in's on the editor's undo stack, which counts as one change of the world
// (closing then asks to save; undoing the step takes the change back). An Import counts as a
// change; ClearUndoRedoObject leaves the world changed.
class IZULtoPlgFrk {
public:
// The default bodies use no parameter, so the parameters' names stand in comments.
#define PLGFRK_SERVICE(name, params)                                                                         \
    virtual PlgFrkStatus IZULtoPlgFrk_##name params {                                                        \
        return PlgFrkStatus::NotAvailable(QStringLiteral("IZULtoPlgFrk_" #name));                            \
    }
    // 4, 5: the engine window of the focused viewport (the engine's 64-bit handle) and the engine
    // camera it looks through.
    PLGFRK_SERVICE(GetCurrentViewPortHwnd, (int64_t * /*window*/))
    PLGFRK_SERVICE(GetCurrentCamera, (int32_t * /*camera*/))
    // 6 to 9: the selection and the previous selection: kind 0 none, 1 group, 2 camera, 3 track,
    // 4 light, 5 background, 6 several; and the handle. SetSelectedEntity takes nothing (0, 0),
    // several (6, any handle), the root group or an entity in the world (listed or not);
    // SetPrevSelectedEntity also one that has left the world. The setters change the state only;
    // SelectedEntityChangedPostProcessing brings the editor in line, and only when the selection
    // differs from the previous one: store the current one as the previous one before you change
    // it.
    PLGFRK_SERVICE(GetSelectedEntity, (int32_t& /*kind*/, int32_t& /*handle*/))
    PLGFRK_SERVICE(SetSelectedEntity, (int32_t /*kind*/, int32_t /*handle*/))
    PLGFRK_SERVICE(GetPrevSelectedEntity, (int32_t& /*kind*/, int32_t& /*handle*/))
    PLGFRK_SERVICE(SetPrevSelectedEntity, (int32_t /*kind*/, int32_t /*handle*/))
    // 10 to 23: the multiple selection, its members numbered from 1.
    PLGFRK_SERVICE(SelObjectsGetTotalEntities, (int32_t * /*count*/))
    PLGFRK_SERVICE(SelObjectsGetNumOfCams, (int32_t * /*count*/))
    PLGFRK_SERVICE(SelObjectsGetNumOfGrps, (int32_t * /*count*/))
    PLGFRK_SERVICE(SelObjectsGetNumOfLights, (int32_t * /*count*/))
    PLGFRK_SERVICE(SelObjectsGetNumOfTracks, (int32_t * /*count*/))
    PLGFRK_SERVICE(SelObjectsGetCam, (int32_t /*i*/, int32_t* /*handle*/))
    PLGFRK_SERVICE(SelObjectsGetGrp, (int32_t /*i*/, int32_t* /*handle*/))
    PLGFRK_SERVICE(SelObjectsGetLight, (int32_t /*i*/, int32_t* /*handle*/))
    PLGFRK_SERVICE(SelObjectsGetTrack, (int32_t /*i*/, int32_t* /*handle*/))
    PLGFRK_SERVICE(SelObjectsReset, ())
    PLGFRK_SERVICE(SelObjectsAddCam, (int32_t /*handle*/))
    PLGFRK_SERVICE(SelObjectsAddGrp, (int32_t /*handle*/))
    PLGFRK_SERVICE(SelObjectsAddLight, (int32_t /*handle*/))
    PLGFRK_SERVICE(SelObjectsAddTrack, (int32_t /*handle*/))
    // 24: the trees, panels, menus, status bar and every plug-in's SelectedEntityChanged brought
    // in line with the selection, when it differs from the previous one.
    PLGFRK_SERVICE(SelectedEntityChangedPostProcessing, ())
    // 25: records one undoable action of the calling plug-in (pass the PluginIndex it was given;
    // the editor records the plug-in that calls, whatever index is passed): Edit > Undo then calls
    // its Undo, Redo its Redo. Counts as one change of the world. Fails with
    // PlgFrkStatus::kReplaying inside an Undo or Redo.
    PLGFRK_SERVICE(AddPluginAction, (int32_t /*pluginIndex*/))
    // 26 to 33: scene-tree nodes for entities made or removed through the engine; they change the
    // trees only (result: -1 on an error, else 0). AddGroup with father 0 puts the group below
    // the root group, in the engine too; with another father the node goes below the father's,
    // whose engine father you set. A group's sub-groups get their nodes too.
    PLGFRK_SERVICE(AddGroup, (int32_t /*handle*/, int32_t /*father*/, int32_t* /*errorFlag*/))
    PLGFRK_SERVICE(AddCamera, (int32_t /*handle*/, int32_t* /*errorFlag*/))
    PLGFRK_SERVICE(AddLight, (int32_t /*handle*/, int32_t* /*errorFlag*/))
    PLGFRK_SERVICE(AddTrack, (int32_t /*handle*/, int32_t* /*errorFlag*/))
    PLGFRK_SERVICE(RemoveGroup, (int32_t /*handle*/, int32_t* /*errorFlag*/))
    PLGFRK_SERVICE(RemoveCamera, (int32_t /*handle*/, int32_t* /*errorFlag*/))
    PLGFRK_SERVICE(RemoveLight, (int32_t /*handle*/, int32_t* /*errorFlag*/))
    PLGFRK_SERVICE(RemoveTrack, (int32_t /*handle*/, int32_t* /*errorFlag*/))
    // 34 to 36: hide true hides, false shows again, an entity in the world; the result is always
    // 0, and a handle of none (or of one out of the world) fails with error 5.
    PLGFRK_SERVICE(HideUnhideGroup, (int32_t /*handle*/, bool /*hide*/, int32_t* /*result*/))
    PLGFRK_SERVICE(HideUnhideCamera, (int32_t /*handle*/, bool /*hide*/, int32_t* /*result*/))
    PLGFRK_SERVICE(HideUnhideLight, (int32_t /*handle*/, bool /*hide*/, int32_t* /*result*/))
    // 37: the busy state. Busy(false) turns it on (the hourglass on the views and the window,
    // the status text "Please wait!"), Busy(true) turns it off again: idle says whether the
    // editor is idle afterwards. End it, and progress mode (40), on every way out of your work,
    // failures included; what a call of the editor into the plug-in leaves on, the editor ends
    // and logs.
    PLGFRK_SERVICE(Busy, (bool /*idle*/))
    // 38: empties the undo stack; the world counts as changed. Fails with PlgFrkStatus::kReplaying
    // inside an Undo or Redo.
    PLGFRK_SERVICE(ClearUndoRedoObject, ())
    // 39 to 42: the status bar's text panel, and its progress bar: progress mode true shows the
    // bar at 0, false removes it; the maximum (0 or more) and the current value (0 to the maximum)
    // move it, in progress mode only.
    PLGFRK_SERVICE(SetStatusString, (const QString& /*text*/))
    PLGFRK_SERVICE(SetStatusBarToProgressMode, (bool /*on*/))
    PLGFRK_SERVICE(SetStatusProgressMax, (int32_t /*max*/))
    PLGFRK_SERVICE(SetStatusProgressCurrent, (int32_t /*value*/))
    // 43, 44: repaint viewport index (0 to 3), or all four.
    PLGFRK_SERVICE(UpdateCamerasSingle, (int32_t /*index*/))
    PLGFRK_SERVICE(UpdateCameras, ())
    // 45, 46: the error log (event type 1 error, 2 warning, 4 information, any other without a
    // header line), and the report of an error of the plug-in's (number not 0): the log, and a
    // message naming the plug-in with the number and description.
    PLGFRK_SERVICE(LogMessage, (const QString& /*message*/, const int32_t& /*eventType*/))
    PLGFRK_SERVICE(ReportError,
                   (int32_t /*number*/, const QString& /*description*/, const QString& /*source*/))
    // 47, 48: the interface language (409 English, 407 German) and the decimals of numeric
    // fields.
    PLGFRK_SERVICE(GetAppLCID, (int32_t * /*lcid*/))
    PLGFRK_SERVICE(GetAppDecimalAccuracy, (int32_t * /*decimals*/))

    // 49 to 618: the engine pass-throughs, made from PassThroughSlots.txt; each one's engine
    // function and its documentation: plgfrk/PassThroughReference.md (installed as
    // share/doc/OrvanePlgFrk/PassThroughReference.md). Each calls one engine function with the
    // plug-in's arguments in order and hands back its result. Slots 49 to 87 keep the older
    // names (IZULtoPlgFrk_QOR...).
    //   - Result: through the last parameter; a null one fails with error 5 (above).
    //   - Arrays: the engine reads and writes the plug-in's elements from index 0 on. An array
    //     without exactly one dimension, without index 0, without storage or holding fewer
    //     elements from index 0 than its name states (3 for ...Array3Ofdouble, 6 for
    //     BoxArray2x3Ofdouble) fails with error 9, "Subscript out of range", before the call.
    //   - Texts go to the engine as 8-bit copies in UTF-8; changes the engine makes to a copy are
    //     dropped. A text result (QString*) comes back whole.
    //   - A text the engine fills (QString&, followed by its size, the room the engine may
    //     write): the size counts bytes of UTF-8, the terminating zero included, so a name
    //     outside ASCII needs more bytes than characters. The engine writes at most size - 1
    //     bytes and a zero, cutting a longer name at a byte (a character cut in two comes back as
    //     U+FFFD). The whole copy comes back: the engine's characters, a zero character, then the
    //     rest of what you passed (made up with zeros to size bytes). Cut it at the first zero
    //     character; a name that came back with size - 1 bytes may have been cut, so ask again
    //     with a larger size.
    //   - A point's brightness is a percentage of its light: 100 is full, 50 half, 1 nearly
    //     black; 0, the value of a point given none, counts as full. A new polygon is filled
    //     white.
    //   - Window, device-context and bitmap handles (a viewport's window, a camera's window) are
    //     the engine's 64-bit handles, which the engine checks: an unknown one gives its failure
    //     result.
#include "plgfrk/IZULtoPlgFrkPassThroughs.inc"

    // 619 to 626: the editor's reversible delete and its reverse (result: -1 on an error, else 0).
    // A delete takes a group, camera, light or track out of the world (out of the saved world,
    // the views and its tree) and needs it in the world; an undelete puts it back (UnDeleteGroup
    // below the father it had, which must be in the world) and needs it out of the world.
    // Whether the trees list the entity (26 to 33) does not count.
    PLGFRK_SERVICE(FakeDeleteCamera, (int32_t /*handle*/, int32_t* /*errorFlag*/))
    PLGFRK_SERVICE(FakeDeleteGroup, (int32_t /*handle*/, int32_t* /*errorFlag*/))
    PLGFRK_SERVICE(FakeDeleteLight, (int32_t /*handle*/, int32_t* /*errorFlag*/))
    PLGFRK_SERVICE(FakeDeleteTrack, (int32_t /*handle*/, int32_t* /*errorFlag*/))
    PLGFRK_SERVICE(UnDeleteCamera, (int32_t /*handle*/, int32_t* /*errorFlag*/))
    PLGFRK_SERVICE(UnDeleteGroup, (int32_t /*handle*/, int32_t /*father*/, int32_t* /*errorFlag*/))
    PLGFRK_SERVICE(UnDeleteLight, (int32_t /*handle*/, int32_t* /*errorFlag*/))
    PLGFRK_SERVICE(UnDeleteTrack, (int32_t /*handle*/, int32_t* /*errorFlag*/))
#undef PLGFRK_SERVICE

protected:
    // Plug-ins never destroy the host; no slot of its own.
    ~IZULtoPlgFrk() = default;
};

// What a plug-in library exports: its layout version, the Qt version it was compiled against and
// a factory for its plug-in class. The factory answers null when the class cannot be made (its
// constructor threw); PlgFrkCreateFailure then gives the exception's text, which the editor shows
// with the file's name.
inline std::string& PlgFrkCreateFailureText() {
    static std::string text;
    return text;
}
#define PLGFRK_EXPORT_PLUGIN(PluginClass)                                                                    \
    extern "C" __attribute__((visibility("default"))) int32_t PlgFrkLayoutVersion() {                        \
        return kPlgFrkLayoutVersion;                                                                         \
    }                                                                                                        \
    extern "C" __attribute__((visibility("default"))) int32_t PlgFrkQtVersion() {                            \
        return QT_VERSION;                                                                                   \
    }                                                                                                        \
    extern "C" __attribute__((visibility("default"))) IPlgFrktoZUL* PlgFrkCreatePlugin() {                   \
        try {                                                                                                \
            return std::make_unique<PluginClass>().release();                                                \
        } catch (const std::exception& e) {                                                                  \
            PlgFrkCreateFailureText() = e.what();                                                            \
        } catch (...) {                                                                                      \
            PlgFrkCreateFailureText() = "unknown exception";                                                 \
        }                                                                                                    \
        return nullptr;                                                                                      \
    }                                                                                                        \
    extern "C" __attribute__((visibility("default"))) const char* PlgFrkCreateFailure() {                    \
        return PlgFrkCreateFailureText().c_str();                                                            \
    }
