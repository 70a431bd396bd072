#pragma once

#include "math/Maths.h"
#include "undo/RotationLog.h"
#include "undo/SelectionList.h"
#include "undo/UndoRecord.h"

#include <cstdint>

// The record of the rotations of the selected points of a track (action code 40): the track, the
// indexes of the points turned, the centre they turned about and the log of the steps applied.
// Undo and Redo turn those points about that centre, whatever is selected when they run.
class ActionRotateTrkPts : public UndoRecord {
public:
    void Undo() override;
    void Redo() override;

    // SelectedEntity as the track, SelTrackPtsArray 1 to NumOfSelTrackPts as the points and
    // SelTrackPtsAvgCenter as the centre. A turn about the points' mean leaves the mean where it
    // is, so the centre is the same before and after the rotation.
    void SetRotatedTrkPtsToCurrSelTrkPts();
    void AddRotation(double angle, int32_t axis) { log_.AddRotation(angle, axis); }

    const RotationLog& Log() const { return log_; }
    int32_t Track() const { return track_; }
    const SelectionList& Indexes() const { return indexes_; }
    const Vector3D& Centre() const { return centre_; }

private:
    void Turn(double angle, int32_t axis) const;

    RotationLog log_;
    int32_t track_ = 0;
    SelectionList indexes_;
    Vector3D centre_{};
};
