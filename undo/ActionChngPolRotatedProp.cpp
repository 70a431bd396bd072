#include "undo/ActionChngPolRotatedProp.h"

#include "engine/Qor.h"
#include "scene/SceneHub.h"

bool polvalue::ReadRotated(int32_t polygon) {
    return QOR_polygon_is_rotated(polygon) == 1;
}

void polvalue::WriteRotated(int32_t polygon, bool rotated) {
    QOR_polygon_set_rotated(polygon, rotated ? 1 : 0);
    QOR_polygon_is_valid(polygon);
}

void ActionChngPolRotatedProp::Undo() {
    ApplyFormer();
    GetSceneHub().PolygonsRotatedChanged.Emit(prev_);
}

void ActionChngPolRotatedProp::Redo() {
    ApplyToAll(!prev_);
    // With no polygons the box stays as it is.
    if (Count() > 0)
        GetSceneHub().PolygonsRotatedChanged.Emit(!prev_);
}
