#pragma once

#include "undo/RotationLog.h"
#include "undo/UndoRecord.h"

#include <cstdint>

// The record of the rotations of the selected points of a track (action code 40): the track and
// the log of the steps applied. It holds no point list: Undo and Redo turn the track points
// selected when they run, about their centre.
class ActionRotateTrkPts : public UndoRecord {
public:
    void Undo() override;
    void Redo() override;

    // SelectedEntity as the track.
    void SetRotatedTrkPtsToCurrSelTrkPts();
    void AddRotation(double angle, int32_t axis) { log_.AddRotation(angle, axis); }

    const RotationLog& Log() const { return log_; }
    int32_t Track() const { return track_; }

private:
    RotationLog log_;
    int32_t track_ = 0;
};
