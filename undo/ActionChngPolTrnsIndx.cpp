#include "undo/ActionChngPolTrnsIndx.h"

#include "engine/Qor.h"
#include "scene/BitmapHelpers.h"
#include "scene/SceneHub.h"

void ActionChngPolTrnsIndx::SetSel_PolandFatherGrp(int32_t polygon, int32_t fatherGroup) {
    polygon_ = polygon;
    father_ = fatherGroup;
}

void ActionChngPolTrnsIndx::SetAffectAllPolsWithSameMapNameFlag(bool flag) {
    all_ = flag;
    if (!flag)
        return;
    const int32_t bitmap = QOR_polygon_get_bitmap_handle(polygon_);
    for (int32_t p = QOR_group_get_first_polygon(father_); p != 0; p = QOR_group_get_next_polygon(father_, p))
        if (QOR_polygon_get_bitmap_handle(p) == bitmap)
            polygons_.push_back(p);
}

void ActionChngPolTrnsIndx::Undo() {
    Apply(prev_);
    loaded_.TakeOut();
}

void ActionChngPolTrnsIndx::Redo() {
    loaded_.BringBack();
    Apply(new_);
}

void ActionChngPolTrnsIndx::Apply(int32_t index) const {
    const int32_t bitmap = QOR_polygon_get_bitmap_handle(polygon_);
    if (bitmap == 0)
        return;
    const QByteArray name = BitmapEngineName(bitmap);
    const int32_t shown = QOR_bitmap_load(name.constData(), index);
    if (shown == 0)
        return;
    if (all_) {
        for (const int32_t p : polygons_)
            QOR_polygon_set_bitmap_fill(p, shown);
    } else {
        QOR_polygon_set_bitmap_fill(polygon_, shown);
    }
    GetSceneHub().PolygonsTransColourChanged.Emit(index == -1 ? -1 : PaletteIndexToRgb(index, shown));
}
