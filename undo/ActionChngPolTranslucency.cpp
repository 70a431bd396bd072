#include "undo/ActionChngPolTranslucency.h"

#include "engine/Qor.h"
#include "scene/SceneHub.h"

int32_t polvalue::ReadTranslucency(int32_t polygon) {
    return QOR_polygon_get_translucent(polygon);
}

void polvalue::WriteTranslucency(int32_t polygon, int32_t code) {
    QOR_polygon_set_translucent(polygon, static_cast<uint8_t>(code));
}

void ActionChngPolTranslucency::Undo() {
    ApplyFormer();
    GetSceneHub().PolygonsFilterChanged.Emit();
}

void ActionChngPolTranslucency::Redo() {
    ApplyToAll(new_);
    GetSceneHub().PolygonsFilterChanged.Emit();
}
