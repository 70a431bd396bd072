#include "undo/ActionUndoRedo_Stack.h"

std::unique_ptr<ActionUndoRedo_Stack> UndoRedoStack;
