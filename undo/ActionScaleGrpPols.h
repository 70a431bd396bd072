#pragma once

#include "math/Maths.h"
#include "undo/UndoRecord.h"
#include "undo/WeldedSetList.h"

#include <cstdint>

// The record of a scaling of the selected polygons of a group (action code 12): copies of the
// welded sets of their vertices, the group, the pivot (the polygons' centre) and the per-axis
// product of the factors applied.
class ActionScaleGrpPols : public UndoRecord {
public:
    void Undo() override;
    void Redo() override;

    void SetScaleChng(const Vector3D& change) { scaleChng_ = change; }
    // The welded sets, SelectedEntity and SelPolsAvgCenter.
    void SetScaledWeldedPtsToCurrWeldedPts();

    const Vector3D& ScaleChng() const { return scaleChng_; }
    const WeldedSetList& Sets() const { return sets_; }
    const Vector3D& Centre() const { return centre_; }
    int32_t Group() const { return group_; }

private:
    Vector3D scaleChng_{1, 1, 1};
    WeldedSetList sets_;
    int32_t group_ = 0;
    Vector3D centre_{};
};
