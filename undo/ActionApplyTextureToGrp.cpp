#include "undo/ActionApplyTextureToGrp.h"

#include "engine/Qor.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/MultipleSelection.h"
#include "scene/SceneHub.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"

namespace {

constexpr int32_t kAnimationFill = 0;
constexpr int32_t kBitmapFill = 1;
constexpr int32_t kColourFill = 2;

int32_t ColourValue(const std::array<uint8_t, 3>& c) {
    return c[0] + 256 * c[1] + 65536 * c[2];
}

void ShowGroupColour(const std::array<uint8_t, 3>& c) {
    GetSceneHub().GroupColourChanged.Emit(ColourValue(c));
}

} // namespace

std::vector<int32_t> ActionApplyTextureToGrp::SelectedGroups() {
    std::vector<int32_t> groups;
    if (Doc().SelectedEntityType == EntityGroup) {
        groups.push_back(Doc().SelectedEntity);
    } else if (Doc().SelectedEntityType == EntityMultiple && Doc().SelObjects) {
        // Only the set's groups: SelectedEntity may then be a camera or a light.
        for (int32_t i = 1; i <= Doc().SelObjects->NumOfGrps(); ++i)
            groups.push_back(Doc().SelObjects->GetGrp(i));
    }
    return groups;
}

void ActionApplyTextureToGrp::SetSelToCurrSel(bool wholeGroup) {
    wholeGroup_ = wholeGroup;
    targets_.clear();
    if (wholeGroup) {
        group_ = Doc().SelectedEntity;
        for (const int32_t group : SelectedGroups())
            for (int32_t p = QOR_group_get_first_polygon(group); p != 0;
                 p = QOR_group_get_next_polygon(group, p))
                Record(p);
    } else {
        for (int32_t i = 1; i <= Doc().NumOfSelPols; ++i)
            Record(Doc().SelPolsArray[static_cast<size_t>(i)]);
    }
}

void ActionApplyTextureToGrp::Record(int32_t polygon) {
    FormerFill fill;
    fill.polygon = polygon;
    fill.animation = QOR_polygon_get_animation(polygon);
    fill.bitmap = QOR_polygon_get_bitmap_handle(polygon);
    int32_t r = 0, g = 0, b = 0;
    QOR_polygon_get_color(polygon, &r, &g, &b);
    fill.colour = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
    targets_.push_back(fill);
}

void ActionApplyTextureToGrp::Undo() {
    for (const FormerFill& fill : targets_) {
        // A polygon keeps its colour under a bitmap or an animation (and saves it): that colour
        // comes back first, then the fill it showed.
        if (fill.animation != 0 || fill.bitmap != 0)
            QOR_polygon_set_color_fill(fill.polygon, fill.colour[0], fill.colour[1], fill.colour[2]);
        if (fill.animation != 0) {
            QOR_polygon_set_animation(fill.polygon, fill.animation);
        } else if (fill.bitmap != 0) {
            QOR_polygon_set_bitmap_fill(fill.polygon, fill.bitmap);
        } else {
            QOR_polygon_set_color_fill(fill.polygon, fill.colour[0], fill.colour[1], fill.colour[2]);
            ShowGroupColour(fill.colour);
        }
    }
}

void ActionApplyTextureToGrp::Redo() {
    for (const FormerFill& fill : targets_) {
        switch (newFillType_) {
        case kAnimationFill:
            QOR_polygon_set_animation(fill.polygon, newAnimation_);
            break;
        case kBitmapFill:
            QOR_polygon_set_bitmap_fill(fill.polygon, newBitmap_);
            break;
        case kColourFill:
            QOR_polygon_set_color_fill(fill.polygon, newColour_[0], newColour_[1], newColour_[2]);
            ShowGroupColour(newColour_);
            break;
        default:
            break;
        }
    }
}
