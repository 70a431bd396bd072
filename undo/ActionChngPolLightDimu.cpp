/*
 * Undo relies on the base record's value for each polygon, Redo on new_ alone.
 */
#include "undo/ActionChngPolLightDimu.h"

#include "engine/Qor.h"

double polvalue::ReadLightDimu(int32_t polygon) {
    return QOR_polygon_get_light_diminution(polygon);
}

void ActionChngPolLightDimu::Undo() {
    ApplyFormer();
}

void ActionChngPolLightDimu::Redo() {
    ApplyToAll(new_);
}
