#pragma once

#include "math/Maths.h"
#include "undo/UndoRecord.h"
#include "undo/WeldedSetList.h"

// The record of a move of the selected polygons of a group (action code 10): copies of the
// welded sets of their vertices, so that the coincident vertices of neighbouring polygons move
// with them, and the polygons' centre before and after.
class ActionMoveGrpPols : public UndoRecord {
public:
    void Undo() override;
    void Redo() override;

    void SetFrmLoc(const Vector3D& loc) { frmLoc_ = loc; }
    // Also sets the displacement from the start location, which must be set first.
    void SetToLoc(const Vector3D& loc);
    void SetMovedWeldedPtsToCurrWeldedPts() { sets_.CopyCurrent(); }

    const Vector3D& FrmLoc() const { return frmLoc_; }
    const Vector3D& ToLoc() const { return toLoc_; }
    const Vector3D& Displacement() const { return displacement_; }
    const WeldedSetList& Sets() const { return sets_; }

private:
    void Refresh();
    Vector3D frmLoc_{};
    Vector3D toLoc_{};
    Vector3D displacement_{};
    WeldedSetList sets_;
};
