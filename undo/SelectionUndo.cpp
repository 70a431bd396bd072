#include "undo/SelectionUndo.h"

#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"

void PushObjectSelectionEntry() {
    if (!UndoRedoStack)
        return;
    ActionUndoRedo entry;
    UndoRedoStack->Push(entry);
}
