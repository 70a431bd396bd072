/*
 * Tells the undo stack, if any, that its saved state is unreachable.
 */
#include "undo/WorldChanged.h"

#include "undo/ActionUndoRedo_Stack.h"

void MarkWorldChanged() {
    if (UndoRedoStack())
        UndoRedoStack()->MarkSavedStateUnreachable();
}
