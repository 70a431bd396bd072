#pragma once

#include "math/Maths.h"
#include "undo/SelectionList.h"
#include "undo/UndoRecord.h"

#include <cstdint>

// The record of a move of the selected points of a group (action code 6): the points, their
// group and their centre before and after; the displacement is the difference of the two.
class ActionMoveGrpPoints : public UndoRecord {
public:
    void Undo() override;
    void Redo() override;

    void SetFrmLoc(const Vector3D& loc) { frmLoc_ = loc; }
    void SetToLoc(const Vector3D& loc) { toLoc_ = loc; }
    // SelPtsArray 1 to NumOfSelPts and SelectedEntity.
    void SetMovedPtsToCurrSelPts();

    const Vector3D& FrmLoc() const { return frmLoc_; }
    const Vector3D& ToLoc() const { return toLoc_; }
    const SelectionList& Points() const { return points_; }
    int32_t Group() const { return group_; }

private:
    Vector3D frmLoc_{};
    Vector3D toLoc_{};
    SelectionList points_;
    int32_t group_ = 0;
};
