#pragma once

#include <QString>
#include <cstdint>
#include <span>

// What the undo records need of the layers above them: the selection's centres, the workspace
// panel's tab and edit mode, the texture-map editor and the plug-ins. The main window implements
// it, so the records never include those layers. What the records change they tell through the
// scene hub (scene/SceneHub), which the selection dispatcher, menus, caption, panels and status
// bar listen to.
class UndoHost {
public:
    virtual ~UndoHost() = default;

    // The centres and sets kept beside the selection.
    virtual void ComputeSelObjsAvgCenter() = 0;
    virtual void ComputeSelPtsAvgCenter() = 0;
    virtual void UpdateSelPolsRelatedPtsArray() = 0;
    virtual void ComputeSelPolsAvgCenter() = 0;
    virtual void ComputeSelTrackPtsAvgCenter() = 0;

    // TrackCenter of a selected track, worked out afresh after the track moved. The transform
    // tools ask for it too.
    virtual void UpdateTrackCenter() = 0;

    // The workspace panel: its current tab, and the number of entries and the text of the
    // edit-mode combo box. Its light frame follows the scene hub.
    virtual int32_t WorkspaceTab() const = 0;
    virtual int32_t EditModeCount() const = 0;
    virtual void SetEditMode(const QString& text) = 0;

    // Whether the texture-map editor is open. What its view shows follows the scene hub.
    virtual bool TextureEditorLoaded() const = 0;

    // Undoes or redoes the last action of the plug-in at index in the plug-in table.
    virtual void PluginUndo(int32_t index) = 0;
    virtual void PluginRedo(int32_t index) = 0;
};

// The host the records report to; null while no main window is loaded. A record then raises an
// error.
void SetUndoHost(UndoHost* host);
UndoHost* GetUndoHost();
// The host; an internal error when there is none.
UndoHost& RequireUndoHost();
