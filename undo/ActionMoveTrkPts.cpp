/*
 * Shifts the recorded track points by the difference of the two centres. Undo and Redo differ only
 * in the direction of that offset.
 */
#include "undo/ActionMoveTrkPts.h"

#include "engine/Qor.h"
#include "scene/Document.h"
#include "scene/SelectionState.h"
#include "scene/SelectionTransforms.h"
#include "undo/TransformReplay.h"

void ActionMoveTrkPts::SetMovedTrkPtsToCurrSelTrkPts() {
    indexes_.Record(Sel().SelTrackPtsArray(), Sel().NumOfSelTrackPts());
    track_ = Sel().SelectedEntity();
}

void ActionMoveTrkPts::Undo() {
    Vector3D back{};
    VectorFromTo(toLoc_, frmLoc_, back);
    MoveBy(back);
}

void ActionMoveTrkPts::Redo() {
    Vector3D forth{};
    VectorFromTo(frmLoc_, toLoc_, forth);
    MoveBy(forth);
}

void ActionMoveTrkPts::MoveBy(const Vector3D& offset) {
    for (int32_t i = 1; i <= indexes_.Count(); ++i) {
        // Entries count from 1, so the loop runs up to and including the count.
        const int32_t index = indexes_.Slots()[static_cast<std::size_t>(i)];
        Vector3D p{};
        // The offset is added to the point's present position, since no earlier position is
        // recorded.
        QOR_track_get_point(track_, index, p.data());
        AddToVector(p, offset);
        QOR_track_set_point(track_, index, p.data());
    }
    Sel().WorldMoved(Selection::Moved::TrackPoints);
}
