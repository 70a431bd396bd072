/*
 * Replays a change of father by moving the stored children in one call and then setting the
 * selection.
 */
#include "undo/ActionChangeFatherGrp.h"

#include "scene/BoundingBox.h"
#include "scene/Document.h"
#include "scene/EntityType.h"

#include <algorithm>

void ActionChangeFatherGrp::SetParentGrps(int32_t oldFather, int32_t newFather, int32_t selectFirstChild) {
    oldFather_ = oldFather;
    newFather_ = newFather;
    selectFirstChild_ = selectFirstChild;
}

void ActionChangeFatherGrp::SetChildGrps(std::span<const int32_t> children, int32_t count) {
    // The count is held between 0 and the span's size: 5 with three children copies three, -1
    // copies none.
    const size_t n = std::min(children.size(), static_cast<size_t>(std::max(count, 0)));
    children_.assign(children.begin(), children.begin() + static_cast<std::ptrdiff_t>(n));
}

void ActionChangeFatherGrp::Undo() {
    MoveChildrenUnder(oldFather_, oldOrder_);
}

void ActionChangeFatherGrp::Redo() {
    MoveChildrenUnder(newFather_, {});
}

void ActionChangeFatherGrp::MoveChildrenUnder(int32_t father, const std::vector<int32_t>& order) const {
    Doc().ReparentGroups(children_, father, order);
    // Undo selects newFather_ too, not the father it moved to; without children front() would be
    // invalid, so newFather_ serves again.
    const int32_t selected = (selectFirstChild_ == 0 || children_.empty()) ? newFather_ : children_.front();
    Sel().SelectKeepingPrevious(EntityGroup, selected);
}
