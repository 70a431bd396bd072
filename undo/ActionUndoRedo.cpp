#include "undo/ActionUndoRedo.h"
