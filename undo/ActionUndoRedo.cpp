#include "undo/ActionUndoRedo.h"

void SetCreatedEntity(ActionUndoRedo&, int32_t, int32_t) {}
