#include "undo/ActionChngPolLightDimu.h"

#include "engine/Qor.h"
#include "scene/SceneHub.h"

double polvalue::ReadLightDimu(int32_t polygon) {
    return QOR_polygon_get_light_diminution(polygon);
}

void polvalue::WriteLightDimu(int32_t polygon, double value) {
    QOR_polygon_set_light_diminution(polygon, value);
}

void ActionChngPolLightDimu::Undo() {
    ApplyFormer();
    GetSceneHub().PolygonsLightDimuChanged.Emit(prev_);
}

void ActionChngPolLightDimu::Redo() {
    ApplyToAll(new_);
    GetSceneHub().PolygonsLightDimuChanged.Emit(new_);
}
