#pragma once

#include <QString>
#include <cstdint>
#include <span>

// What the undo stack and its records need of the layers above them: the Edit menu's Undo and
// Redo items, the caption, the selection's dispatcher and centres, the workspace panel, the
// texture-map editor and the plug-ins. The main window implements it, so the records never
// include those layers. The transform tools, which change what the records change, use the same
// refreshes.
class UndoHost {
public:
    virtual ~UndoHost() = default;

    // The Edit menu's Undo and Redo items, which only the stack enables and disables.
    virtual void SetUndoEnabled(bool enabled) = 0;
    virtual void SetRedoEnabled(bool enabled) = 0;
    // Shows the world and its unsaved mark in the caption.
    virtual void UpdateCaption() = 0;

    // The selection-change dispatcher, and the centres and sets kept beside the selection.
    virtual void ThingsToDoOnSelectedEntityChange() = 0;
    virtual void ComputeSelObjsAvgCenter() = 0;
    virtual void ComputeSelPtsAvgCenter() = 0;
    virtual void UpdateSelPolsRelatedPtsArray() = 0;
    virtual void ComputeSelPolsAvgCenter() = 0;
    virtual void ComputeSelTrackPtsAvgCenter() = 0;
    // The status bar's polygon counts of the world and of the selection.
    virtual void UpdateStatusBar() {}

    // What follows a moved or turned camera, light or track: the camera panel's values, the
    // viewports looking through the selected camera, the light panel's values for light, and
    // TrackCenter of a selected track. The transform tools ask for them too.
    virtual void SetCamWorkspaceFrame_Params() = 0;
    virtual void RefreshViewsOfSelCamera() = 0;
    virtual void frmLight_SetParameters(int32_t light) = 0;
    virtual void UpdateTrackCenter() = 0;

    // Takes a group out of the world (no father, disabled, its tree node removed) and brings it
    // back below father with its tree nodes; the records of added copies use them.
    virtual void FakeDeleteGroup(int32_t group) = 0;
    virtual void UnDeleteGroup(int32_t group, int32_t father) = 0;

    // The workspace panel: its current tab, the number of entries and the text of the edit-mode
    // combo box, the light frame with its image scroll bar, and the Edit Geometry tab's polygon
    // fields.
    virtual int32_t WorkspaceTab() const = 0;
    virtual int32_t EditModeCount() const = 0;
    virtual void SetEditMode(const QString& text) = 0;
    virtual void SetLightFrameVisible(bool visible) = 0;
    virtual void UpdateEditGeomTabBasedOnPolsSelected() = 0;
    // The polygon panel's rotated box, light-diminution spinner and filter box (the first
    // selected polygon's filter), set as the program's own refresh, which records no edit.
    virtual void ShowPolRotatedFlag(bool /*rotated*/) {}
    virtual void ShowPolLightDimu(double /*value*/) {}
    virtual void ShowSelPolFilter() {}
    // The polygon panel's transparency: colour -1 (none) leaves the "Transparent" box unticked and
    // the colour button face-coloured and disabled; any other colour (red in the lowest byte)
    // ticks the box and shows the colour on the enabled button. Set as the program's own
    // refresh: the box's click handling, with its messages, does not run.
    virtual void ShowPolTransColor(int32_t /*colour*/) {}
    // The group colour button's colour (red in the lowest byte, green, blue), as a fill record
    // puts a colour back.
    virtual void SetGrpClrColor(int32_t /*colour*/) {}

    // The texture-map editor: open or not, emptying its point selections, redrawing its view,
    // and replacing one of its two lists of selected texture points (0 those of the selected
    // polygons, 1 the general one) by points 1 to count and their owner polygons.
    virtual bool TextureEditorLoaded() const = 0;
    virtual void TextureEditorResetSelections() = 0;
    virtual void TextureEditorSetupWithNewZoom() = 0;
    virtual void TextureEditorSetSelPts(int32_t listSelector, std::span<const int32_t> points,
                                        std::span<const int32_t> ownerPols, int32_t count) = 0;

    // Undoes or redoes the last action of the plug-in at index in the plug-in table.
    virtual void PluginUndo(int32_t index) = 0;
    virtual void PluginRedo(int32_t index) = 0;
};

// The host the stack and the records report to; null while no main window is loaded. The stack
// then changes no menu and no caption; a record raises an error.
void SetUndoHost(UndoHost* host);
UndoHost* GetUndoHost();
// The host; an internal error when there is none.
UndoHost& RequireUndoHost();
