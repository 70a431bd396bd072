#pragma once

// The plug-in framework: the two interfaces between the editor and its plug-ins, their ids, the
// layout version, and what a plug-in library exports.
//
// A plug-in is a shared library in the editor's `plugins` folder that exports
// PlgFrkLayoutVersion and PlgFrkCreatePlugin (PLGFRK_EXPORT_PLUGIN below writes both). The
// editor reads the layout version first and loads the library only when it equals
// kPlgFrkLayoutVersion; then it creates the plug-in, an IPlgFrktoZUL, and hands it the host,
// an IZULtoPlgFrk.
//
// Both interfaces are tables of virtual operations in a fixed order: the order of the
// declarations below is the layout, which kPlgFrkLayoutVersion stands for. Every operation
// returns a PlgFrkStatus. A property read takes the address that receives the value, a property
// write takes the value; a method takes its parameters in order (by reference where the editor
// or the plug-in may change them) and, when it has a result, the address that receives it last.
// Entries that are never called, or not available yet, keep their places.
//
// Texts cross as QString: a text parameter as const QString& (the callee never changes it), a
// text the callee fills as QString&, a text result as QString*. Arrays cross as PlgFrkArray
// descriptors of the caller's own storage (plgfrk/PlgFrkArray.h).

#include "plgfrk/PlgFrkArray.h"
#include "plgfrk/PlgFrkStatus.h"

#include <QString>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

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
inline constexpr const char* kPlgFrkCreatePluginSymbol = "PlgFrkCreatePlugin";
using PlgFrkLayoutVersionFn = int32_t (*)();
using PlgFrkCreatePluginFn = IPlgFrktoZUL* (*)();

// What PluginType answers.
enum PluginKind : int32_t {
    PluginKindFileFormat = 0, // may offer File > Import and File > Export entries
    PluginKindToolbar = 2,    // brings a tool bar that the editor shows in a band of its own
};

// The plug-in interface: implemented by each plug-in, called by the editor. Slot numbers in the
// comments; the operations the editor never calls are reserved entries that answer success.
class IPlgFrktoZUL {
public:
    // 0: a world was loaded or a new world made; the editor's state for it is complete.
    virtual PlgFrkStatus WorldChanged() = 0;
    // 1: the first call, once at start-up. The host outlives the plug-in.
    virtual PlgFrkStatus SetHost(IZULtoPlgFrk* host) = 0;
    // 2: a PluginKind (any other value is loaded and notified, without menu entries or band).
    virtual PlgFrkStatus PluginType(int32_t* kind) = 0;
    // 3, 4: undo and redo the plug-in's most recent recorded action.
    virtual PlgFrkStatus Undo() = 0;
    virtual PlgFrkStatus Redo() = 0;
    // 5: the editor's selection changed.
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
    // the engine's QOR_engine_get_dc_image.
    virtual PlgFrkStatus ViewPortPaint(int16_t index, int32_t dc) = 0;
    // 11: the plug-in's display name and identity (menu captions, band records, lookup by name).
    virtual PlgFrkStatus PluginName(QString* name) = 0;
    // 12: the caption of a tool bar plug-in's entry in View > Toolbar Bands.
    virtual PlgFrkStatus ToolbarMenuCaption(QString* caption) = 0;
    // 13: asked before every viewport mouse-up, mouse-move and paint.
    virtual PlgFrkStatus WantsViewPortEvents(bool* wants) = 0;
    // 14: the world's root group, 0 while there is no world.
    virtual PlgFrkStatus RootGroupHandle(int32_t handle) = 0;
    // 15: read right after the plug-in is created; 0, or a number whose second character is "2"
    // (12, 120, -2), is accepted.
    virtual PlgFrkStatus PluginVersion(int32_t* version) = 0;
    // 16
    virtual PlgFrkStatus Reserved16() { return PlgFrkStatus::Ok(); }
    // 17: the plug-in's 1-based index in the editor's table, its identity for this run.
    virtual PlgFrkStatus PluginIndex(int32_t index) = 0;
    // 18: the interface language changed (409 English, 407 German).
    virtual PlgFrkStatus UserLCIDChanged(int32_t lcid) = 0;
    // 19: a key-down in the main window or a viewport, after the editor's own shortcuts.
    virtual PlgFrkStatus KeyPress(int16_t keyCode, int16_t shift) = 0;
    // 20, 21: whether a file-format plug-in offers File > Import and File > Export entries.
    virtual PlgFrkStatus SupportsImport(bool* supports) = 0;
    virtual PlgFrkStatus SupportsExport(bool* supports) = 0;
    // 22, 23: the user chose the plug-in's entry; the result is not used.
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

// The host interface: implemented by the editor, called by plug-ins, slots 4 to 626. Every
// operation that the editor does not provide yet answers PlgFrkStatus::NotAvailable (number 445,
// "Not available"), so its place is kept and a plug-in can tell. Slots 26 to 33 and 619 to 626
// report their own errors through a result of -1 (0 when done) and always succeed.
//
// Arguments the services of slots 4 to 48 cannot act on are refused before anything changes: an
// index outside 1 to the count, or a viewport outside 0 to 3, with error 9 ("Subscript out of
// range"); any other argument that names nothing or means nothing (a null result pointer, a
// handle or kind that names no entity in the world, error number 0, a progress value outside 0
// to the maximum or outside progress mode) with error 5 ("Invalid procedure call or argument").
// Slots 26 to 33 and 619 to 626 answer -1 for them instead.
class IZULtoPlgFrk {
public:
#define PLGFRK_SERVICE(name, params)                                                                         \
    virtual PlgFrkStatus IZULtoPlgFrk_##name params {                                                        \
        return PlgFrkStatus::NotAvailable(QStringLiteral("IZULtoPlgFrk_" #name));                            \
    }
    // 4 to 9: viewport and selection. SetSelectedEntity takes nothing (0, 0), several (6) or an
    // entity in the world; SetPrevSelectedEntity also one that has left it.
    PLGFRK_SERVICE(GetCurrentViewPortHwnd, (int64_t * window))
    PLGFRK_SERVICE(GetCurrentCamera, (int32_t * camera))
    PLGFRK_SERVICE(GetSelectedEntity, (int32_t & kind, int32_t& handle))
    PLGFRK_SERVICE(SetSelectedEntity, (int32_t kind, int32_t handle))
    PLGFRK_SERVICE(GetPrevSelectedEntity, (int32_t & kind, int32_t& handle))
    PLGFRK_SERVICE(SetPrevSelectedEntity, (int32_t kind, int32_t handle))
    // 10 to 23: the multiple selection.
    PLGFRK_SERVICE(SelObjectsGetTotalEntities, (int32_t * count))
    PLGFRK_SERVICE(SelObjectsGetNumOfCams, (int32_t * count))
    PLGFRK_SERVICE(SelObjectsGetNumOfGrps, (int32_t * count))
    PLGFRK_SERVICE(SelObjectsGetNumOfLights, (int32_t * count))
    PLGFRK_SERVICE(SelObjectsGetNumOfTracks, (int32_t * count))
    PLGFRK_SERVICE(SelObjectsGetCam, (int32_t i, int32_t* handle))
    PLGFRK_SERVICE(SelObjectsGetGrp, (int32_t i, int32_t* handle))
    PLGFRK_SERVICE(SelObjectsGetLight, (int32_t i, int32_t* handle))
    PLGFRK_SERVICE(SelObjectsGetTrack, (int32_t i, int32_t* handle))
    PLGFRK_SERVICE(SelObjectsReset, ())
    PLGFRK_SERVICE(SelObjectsAddCam, (int32_t handle))
    PLGFRK_SERVICE(SelObjectsAddGrp, (int32_t handle))
    PLGFRK_SERVICE(SelObjectsAddLight, (int32_t handle))
    PLGFRK_SERVICE(SelObjectsAddTrack, (int32_t handle))
    // 24, 25: the selection's follow-up, and an undoable action of the plug-in: the entry is the
    // calling plug-in's whatever index is passed. A failed Undo or Redo leaves the entry in place.
    PLGFRK_SERVICE(SelectedEntityChangedPostProcessing, ())
    PLGFRK_SERVICE(AddPluginAction, (int32_t pluginIndex))
    // 26 to 33: scene-tree nodes (result: -1 on an error, else 0).
    PLGFRK_SERVICE(AddGroup, (int32_t handle, int32_t father, int32_t* errorFlag))
    PLGFRK_SERVICE(AddCamera, (int32_t handle, int32_t* errorFlag))
    PLGFRK_SERVICE(AddLight, (int32_t handle, int32_t* errorFlag))
    PLGFRK_SERVICE(AddTrack, (int32_t handle, int32_t* errorFlag))
    PLGFRK_SERVICE(RemoveGroup, (int32_t handle, int32_t* errorFlag))
    PLGFRK_SERVICE(RemoveCamera, (int32_t handle, int32_t* errorFlag))
    PLGFRK_SERVICE(RemoveLight, (int32_t handle, int32_t* errorFlag))
    PLGFRK_SERVICE(RemoveTrack, (int32_t handle, int32_t* errorFlag))
    // 34 to 36: hiding (result always 0); a handle not in the world fails with error 5.
    PLGFRK_SERVICE(HideUnhideGroup, (int32_t handle, bool hide, int32_t* result))
    PLGFRK_SERVICE(HideUnhideCamera, (int32_t handle, bool hide, int32_t* result))
    PLGFRK_SERVICE(HideUnhideLight, (int32_t handle, bool hide, int32_t* result))
    // 37 to 48: busy state, undo reset, status bar and progress, repaint, log, error report,
    // language, decimals. Busy state and progress mode that a plug-in leaves on when the editor's
    // call into it returns are turned off by the editor (and logged).
    PLGFRK_SERVICE(Busy, (bool value))
    PLGFRK_SERVICE(ClearUndoRedoObject, ())
    PLGFRK_SERVICE(SetStatusString, (QString & text))
    PLGFRK_SERVICE(SetStatusBarToProgressMode, (bool on))
    PLGFRK_SERVICE(SetStatusProgressMax, (int32_t max))
    PLGFRK_SERVICE(SetStatusProgressCurrent, (int32_t value))
    PLGFRK_SERVICE(UpdateCamerasSingle, (int32_t index))
    PLGFRK_SERVICE(UpdateCameras, ())
    PLGFRK_SERVICE(LogMessage, (const QString& message, int32_t& eventType))
    PLGFRK_SERVICE(ReportError, (int32_t number, const QString& description, const QString& source))
    PLGFRK_SERVICE(GetAppLCID, (int32_t * lcid))
    PLGFRK_SERVICE(GetAppDecimalAccuracy, (int32_t * decimals))

    // 49 to 618: the engine pass-throughs, made from PassThroughSlots.txt. Each calls one engine
    // function with the plug-in's arguments in order and hands back its result: an array's
    // element 0 and the elements after it are the engine's to read and write (an array without
    // exactly one dimension, without index 0 or shorter than its name states fails with error 9,
    // "Subscript out of range", before the call); a by-reference value is the plug-in's own
    // variable; a text goes as an 8-bit copy, whose changes are dropped, except a text the engine
    // fills (QString&, followed by the size the engine may write): the whole copy comes back, at
    // least that size long. Slots 49 to 87 keep the older names (IZULtoPlgFrk_QOR...).
#include "plgfrk/IZULtoPlgFrkPassThroughs.inc"

    // 619 to 626: the editor's reversible delete and its reverse (result: -1 on an error, else 0).
    PLGFRK_SERVICE(FakeDeleteCamera, (int32_t handle, int32_t* errorFlag))
    PLGFRK_SERVICE(FakeDeleteGroup, (int32_t handle, int32_t* errorFlag))
    PLGFRK_SERVICE(FakeDeleteLight, (int32_t handle, int32_t* errorFlag))
    PLGFRK_SERVICE(FakeDeleteTrack, (int32_t handle, int32_t* errorFlag))
    PLGFRK_SERVICE(UnDeleteCamera, (int32_t handle, int32_t* errorFlag))
    PLGFRK_SERVICE(UnDeleteGroup, (int32_t handle, int32_t father, int32_t* errorFlag))
    PLGFRK_SERVICE(UnDeleteLight, (int32_t handle, int32_t* errorFlag))
    PLGFRK_SERVICE(UnDeleteTrack, (int32_t handle, int32_t* errorFlag))
#undef PLGFRK_SERVICE

protected:
    // Plug-ins never destroy the host; no slot of its own.
    ~IZULtoPlgFrk() = default;
};

// What a plug-in library exports: its layout version and a factory for its plug-in class. The
// factory answers null when the class cannot be made (its constructor threw); PlgFrkCreateFailure
// then gives the exception's text, which the editor shows with the file's name.
inline std::string& PlgFrkCreateFailureText() {
    static std::string text;
    return text;
}
#define PLGFRK_EXPORT_PLUGIN(PluginClass)                                                                    \
    extern "C" __attribute__((visibility("default"))) int32_t PlgFrkLayoutVersion() {                        \
        return kPlgFrkLayoutVersion;                                                                         \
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
