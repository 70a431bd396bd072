/*
 * Switches the transparent index of one polygon, or of its group's polygons sharing its bitmap,
 * between two values.
 */
#include "undo/ActionChngPolTrnsIndx.h"

#include "engine/Qor.h"
#include "scene/Document.h"

void ActionChngPolTrnsIndx::SetSel_PolandFatherGrp(int32_t polygon, int32_t fatherGroup) {
    polygon_ = polygon;
    father_ = fatherGroup;
}

void ActionChngPolTrnsIndx::SetAffectAllPolsWithSameMapNameFlag(bool flag) {
    all_ = flag;
    if (!flag)
        return;
    // Reads polygon_ and father_, so SetSel_PolandFatherGrp must be called first. The match is on
    // the bitmap handle, not on a name.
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
    // Undo's steps in reverse: loaded_ is back before the new index is applied, and leaves only
    // after the old one is.
    loaded_.BringBack();
    Apply(new_);
}

void ActionChngPolTrnsIndx::Apply(int32_t index) const {
    const double values[] = {static_cast<double>(index)};
    if (all_)
        Doc().SetPolygonProperty(Document::PolygonProperty::TransparentIndex, polygons_, values);
    else
        Doc().SetPolygonProperty(Document::PolygonProperty::TransparentIndex, {&polygon_, 1}, values);
}
