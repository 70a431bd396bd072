#pragma once

#include "math/Maths.h"
#include "undo/SelectionList.h"
#include "undo/UndoRecord.h"

#include <cstdint>

// The record of a scaling of the selected points of a group (action code 8): the points, their
// group, the pivot (their centre) and the per-axis product of the factors applied.
class ActionScaleGrpPoints : public UndoRecord {
public:
    void Undo() override;
    void Redo() override;

    void SetScaleChng(const Vector3D& change) { scaleChng_ = change; }
    // SelPtsArray 1 to NumOfSelPts, SelectedEntity and SelPtsAvgCenter.
    void SetScaledPtsToCurrSelPts();

    const Vector3D& ScaleChng() const { return scaleChng_; }
    const SelectionList& Points() const { return points_; }
    const Vector3D& Centre() const { return centre_; }
    int32_t Group() const { return group_; }

private:
    Vector3D scaleChng_{1, 1, 1};
    SelectionList points_;
    int32_t group_ = 0;
    Vector3D centre_{};
};
