#pragma once

// Stand-in for one undo entry.
class ActionUndoRedo {};

#include <cstdint>

// Stand-in for making entry a Create entry (action code 20) of one new entity.
void SetCreatedEntity(ActionUndoRedo& entry, int32_t entityType, int32_t entity);
