#include "undo/ActionApplyTextureToGrp.h"

#include "engine/Qor.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/MultipleSelection.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"

namespace {

constexpr int32_t kAnimationFill = 0;
constexpr int32_t kBitmapFill = 1;
constexpr int32_t kColourFill = 2;

int32_t ColourValue(const std::array<uint8_t, 3>& c) {
    return c[0] + 256 * c[1] + 65536 * c[2];
}

} // namespace

std::vector<int32_t> ActionApplyTextureToGrp::SelectedGroups() {
    std::vector<int32_t> groups;
    if (Sel().SelectedEntityType() == EntityGroup) {
        groups.push_back(Sel().SelectedEntity());
    } else if (Sel().SelectedEntityType() == EntityMultiple) {
        // Only the set's groups: SelectedEntity may then be a camera or a light.
        for (int32_t i = 1; i <= Sel().SelObjects().NumOfGrps(); ++i)
            groups.push_back(Sel().SelObjects().GetGrp(i));
    }
    return groups;
}

void ActionApplyTextureToGrp::SetSelToCurrSel(bool wholeGroup) {
    wholeGroup_ = wholeGroup;
    targets_.clear();
    if (wholeGroup) {
        group_ = Sel().SelectedEntity();
        for (const int32_t group : SelectedGroups())
            for (int32_t p = QOR_group_get_first_polygon(group); p != 0;
                 p = QOR_group_get_next_polygon(group, p))
                targets_.push_back(FillOf(p));
    } else {
        for (int32_t i = 1; i <= Sel().NumOfSelPols(); ++i)
            targets_.push_back(FillOf(Sel().SelPolsArray()[static_cast<size_t>(i)]));
    }
}

ActionApplyTextureToGrp::FormerFill ActionApplyTextureToGrp::FillOf(int32_t polygon) {
    FormerFill fill;
    fill.polygon = polygon;
    fill.animation = QOR_polygon_get_animation(polygon);
    fill.bitmap = QOR_polygon_get_bitmap_handle(polygon);
    int32_t r = 0, g = 0, b = 0;
    QOR_polygon_get_color(polygon, &r, &g, &b);
    fill.colour = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
    return fill;
}

void ActionApplyTextureToGrp::Show(const std::vector<FormerFill>& fills) {
    // A polygon keeps its colour under a bitmap or an animation (and saves it): each gets that
    // colour and, over it, the animation or else the bitmap.
    std::vector<int32_t> polygons;
    std::vector<Document::PolygonFill> shown;
    for (const FormerFill& fill : fills) {
        polygons.push_back(fill.polygon);
        shown.push_back({ColourValue(fill.colour), fill.bitmap, fill.animation});
    }
    Doc().SetPolygonFills(polygons, shown);
}

std::vector<int32_t> ActionApplyTextureToGrp::Polygons() const {
    std::vector<int32_t> polygons;
    for (const FormerFill& fill : targets_)
        polygons.push_back(fill.polygon);
    return polygons;
}

void ActionApplyTextureToGrp::Undo() {
    undone_.clear();
    for (const FormerFill& fill : targets_)
        undone_.push_back(FillOf(fill.polygon));
    Show(targets_);
}

void ActionApplyTextureToGrp::Redo() {
    // The new fill alone would miss a texture deleted since, which no polygon can show again: the
    // polygon would keep what the Undo gave back instead of the colour it showed.
    if (!undone_.empty()) {
        Show(undone_);
        return;
    }
    Document::PolygonFill fill;
    switch (newFillType_) {
    case kAnimationFill:
        fill.animation = newAnimation_;
        break;
    case kBitmapFill:
        fill.bitmap = newBitmap_;
        break;
    case kColourFill:
        fill.colour = ColourValue(newColour_);
        break;
    default:
        return;
    }
    Doc().SetPolygonFills(Polygons(), {&fill, 1});
}
