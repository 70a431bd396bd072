/*
 * Redo derives its flag by negating prev_, so the new state needs no field.
 */
#include "undo/ActionChngPolRotatedProp.h"

#include "engine/Qor.h"

bool polvalue::ReadRotated(int32_t polygon) {
    return QOR_polygon_is_rotated(polygon) == 1;
}

void ActionChngPolRotatedProp::Undo() {
    ApplyFormer();
}

void ActionChngPolRotatedProp::Redo() {
    ApplyToAll(!prev_);
}
