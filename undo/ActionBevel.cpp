/*
 * Holds two snapshots of the same points and writes one of them back.
 */
#include "undo/ActionBevel.h"

#include "scene/PolygonHelpers.h"
#include "scene/Selection.h"

void ActionBevel::SetPointsBefore(int32_t group, std::span<const int32_t> points) {
    group_ = group;
    before_.Read(points);
    // The copy gives ReadAgain its points.
    after_ = before_;
}

void ActionBevel::SetPointsAfter() {
    after_.ReadAgain();
}

void ActionBevel::Undo() {
    Apply(before_);
}

void ActionBevel::Redo() {
    Apply(after_);
}

void ActionBevel::Apply(const PointStates& states) const {
    states.Write();
    // The points are written first, so the check sees their restored positions.
    ValidateGroupPolygons(group_);
    Sel().WorldMoved(Selection::Moved::Polygons);
}
