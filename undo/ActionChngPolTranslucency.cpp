/*
 * Undo relies on the code the base record holds for each polygon, Redo on new_.
 */
#include "undo/ActionChngPolTranslucency.h"

#include "engine/Qor.h"

int32_t polvalue::ReadTranslucency(int32_t polygon) {
    return QOR_polygon_get_translucent(polygon);
}

void ActionChngPolTranslucency::Undo() {
    ApplyFormer();
}

void ActionChngPolTranslucency::Redo() {
    ApplyToAll(new_);
}
