#pragma once

#include "math/Maths.h"
#include "undo/SelectionList.h"
#include "undo/UndoRecord.h"

#include <cstdint>

// The record of a move of the selected points of a track (action code 39): their indexes on the
// track, the track and their centre before and after.
class ActionMoveTrkPts : public UndoRecord {
public:
    void Undo() override;
    void Redo() override;

    void SetFrmLoc(const Vector3D& loc) { frmLoc_ = loc; }
    void SetToLoc(const Vector3D& loc) { toLoc_ = loc; }
    // SelTrackPtsArray 1 to NumOfSelTrackPts and SelectedEntity.
    void SetMovedTrkPtsToCurrSelTrkPts();

    const Vector3D& FrmLoc() const { return frmLoc_; }
    const Vector3D& ToLoc() const { return toLoc_; }
    const SelectionList& Indexes() const { return indexes_; }
    int32_t Track() const { return track_; }

private:
    void MoveBy(const Vector3D& offset);
    Vector3D frmLoc_{};
    Vector3D toLoc_{};
    SelectionList indexes_;
    int32_t track_ = 0;
};
