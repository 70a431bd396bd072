#pragma once

#include "math/Maths.h"
#include "undo/RotationLog.h"
#include "undo/UndoRecord.h"
#include "undo/WeldedSetList.h"

#include <cstdint>

// The record of the rotations of the selected polygons of a group (action code 11): copies of
// the welded sets of their vertices, the group, the pivot (the polygons' centre) and the log of
// the steps applied.
class ActionRotateGrpPols : public UndoRecord {
public:
    void Undo() override;
    void Redo() override;

    // The welded sets, SelectedEntity and SelPolsAvgCenter.
    void SetRotatedWeldedPtsToCurrWeldedPts();
    void SetRotatedPolsParentGrp(int32_t group) { group_ = group; }
    void AddRotation(double angle, int32_t axis) { log_.AddRotation(angle, axis); }

    const WeldedSetList& Sets() const { return sets_; }
    const RotationLog& Log() const { return log_; }
    const Vector3D& Centre() const { return centre_; }
    int32_t Group() const { return group_; }

private:
    WeldedSetList sets_;
    RotationLog log_;
    Vector3D centre_{};
    int32_t group_ = 0;
};
