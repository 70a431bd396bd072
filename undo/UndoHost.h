#pragma once

#include <cstdint>

// What the undo records need of the layers above them: a plug-in's own undo and redo, which the
// plug-ins implement. The main window implements it, so the records never include those layers.
// What the records change they tell through the scene hub (scene/SceneHub), which the selection
// dispatcher, menus, caption, panels and status bar listen to.
class UndoHost {
public:
    virtual ~UndoHost() = default;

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
