#pragma once

#include "math/Maths.h"
#include "undo/SelectionList.h"
#include "undo/UndoRecord.h"

#include <cstdint>

// The record of a scaling of the selected points of a track (action code 41): their indexes on
// the track, the track, the pivot (their centre) and the per-axis product of the factors applied.
class ActionScaleTrkPts : public UndoRecord {
public:
    void Undo() override;
    void Redo() override;

    void SetScaleChng(const Vector3D& change) { scaleChng_ = change; }
    // SelTrackPtsArray 1 to NumOfSelTrackPts, SelectedEntity and SelTrackPtsAvgCenter.
    void SetScaledTrkPtsToCurrSelPts();

    const Vector3D& ScaleChng() const { return scaleChng_; }
    const SelectionList& Indexes() const { return indexes_; }
    int32_t Track() const { return track_; }
    const Vector3D& Centre() const { return centre_; }

private:
    Vector3D scaleChng_{1, 1, 1};
    SelectionList indexes_;
    int32_t track_ = 0;
    Vector3D centre_{};
};
