/*
 * Passes Undo and Redo to the undo host by plug-in index.
 */
#include "undo/ActionPlugin.h"

#include "undo/UndoHost.h"

void ActionPlugin::Undo() {
    RequireUndoHost().PluginUndo(index_);
}

void ActionPlugin::Redo() {
    RequireUndoHost().PluginRedo(index_);
}
