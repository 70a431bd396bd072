/*
 * Replays an extrusion in two parts: a nested record takes the side polygons out or in, then the
 * points of the extruded polygons are moved. Point positions come from exact snapshots if there
 * are any, else from the difference of the two recorded centres.
 */
#include "undo/ActionExtrude.h"

#include "engine/Qor.h"
#include "scene/BoundingBox.h"
#include "scene/Document.h"
#include "scene/PolygonHelpers.h"

ActionExtrude::ActionExtrude() : added_(std::make_unique<ActionAddPols>()) {}

ActionExtrude::~ActionExtrude() = default;

void ActionExtrude::SetMovedPolsArray(std::span<const int32_t> pols, int32_t count) {
    // The span must hold at least count + 1 entries; count 2 takes slots 1 and 2.
    moved_.assign(pols.begin() + 1, pols.begin() + 1 + count);
}

void ActionExtrude::SetInitialLoc(const Vector3D& loc) {
    initialLoc_ = loc;
}

void ActionExtrude::SetFinalLoc(const Vector3D& loc) {
    finalLoc_ = loc;
}

void ActionExtrude::SetAddedPolsArray(std::span<const int32_t> pols, int32_t count, int32_t group) {
    added_->SetAddedPols(pols, count);
    group_ = group;
}

void ActionExtrude::SetPointsBefore(const PointStates& before) {
    before_ = before;
    // Copying first makes after_ cover the same points as before_; reading again then replaces
    // their states with the present ones.
    after_ = before;
    after_.ReadAgain();
}

void ActionExtrude::MovePoints(double sign) const {
    if (!before_.Empty()) {
        (sign > 0 ? after_ : before_).Write();
        return;
    }
    Vector3D d{};
    // With a centre that went from x = 2 to x = 5, Redo adds 3 to each point's x and Undo adds -3.
    for (size_t k = 0; k < 3; ++k)
        d[k] = sign * (finalLoc_[k] - initialLoc_[k]);
    for (const int32_t polygon : moved_)
        for (int32_t pt = QOR_polygon_get_first_point(polygon); pt != 0; pt = QOR_point_get_next_point(pt)) {
            Vector3D p{};
            QOR_point_get_xyz(pt, p.data());
            for (size_t k = 0; k < 3; ++k)
                p[k] += d[k];
            QOR_point_set_xyz(pt, p.data());
        }
}

void ActionExtrude::Undo() {
    Replay(false);
}

void ActionExtrude::Redo() {
    Replay(true);
}

void ActionExtrude::Replay(bool redo) {
    if (redo)
        added_->Redo();
    else
        added_->Undo();
    MovePoints(redo ? 1 : -1);
    // Comes after the points have moved, so that what depends on their positions follows the new
    // ones.
    ValidateGroupPolygons(group_);
    // The undo entry gives back the welded-points table as it stood on this side of the
    // extrusion, the side polygons' points welded or not with the moved ones.
}

void ActionExtrude::Release() {
    added_->Release();
}
