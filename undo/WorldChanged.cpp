#include "undo/WorldChanged.h"

#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"

void MarkWorldChanged() {
    // The stack only counts its pushes, so one entry without a record counts one change.
    if (!UndoRedoStack)
        return;
    ActionUndoRedo entry;
    UndoRedoStack->Push(entry);
}
