#pragma once

#include "math/Maths.h"
#include "undo/RotationLog.h"
#include "undo/SelectionList.h"
#include "undo/UndoRecord.h"

#include <cstdint>

// The record of the rotations of the selected points of a group (action code 7): the points,
// their group, the pivot (their centre) and the log of the steps applied.
class ActionRotateGrpPoints : public UndoRecord {
public:
    void Undo() override;
    void Redo() override;

    // SelPtsArray 1 to NumOfSelPts, SelectedEntity and SelPtsAvgCenter.
    void SetRotatedPtsToCurrSelPts();
    void SetRotatedPtsParentGrp(int32_t group) { group_ = group; }
    void AddRotation(double angle, int32_t axis) { log_.AddRotation(angle, axis); }

    const SelectionList& Points() const { return points_; }
    const RotationLog& Log() const { return log_; }
    const Vector3D& Centre() const { return centre_; }
    int32_t Group() const { return group_; }

private:
    SelectionList points_;
    RotationLog log_;
    Vector3D centre_{};
    int32_t group_ = 0;
};
