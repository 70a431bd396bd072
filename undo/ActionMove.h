#pragma once

#include "math/Maths.h"
#include "undo/EntityTransformRecord.h"

// The record of a move of a group, camera, track, light or multiple selection (action code 2):
// the location before and after, as a group's engine location, a camera's or light's location,
// a track's centre or a multiple selection's centre.
class ActionMove : public EntityTransformRecord {
public:
    ActionMove() : EntityTransformRecord(2) {}

    void SetFrmLoc(const Vector3D& loc) { frmLoc_ = loc; }
    void SetToLoc(const Vector3D& loc) { toLoc_ = loc; }
    void SetMovedEntity(int32_t kind, int32_t handle) { RecordEntity(kind, handle); }

    const Vector3D& FrmLoc() const { return frmLoc_; }
    const Vector3D& ToLoc() const { return toLoc_; }

private:
    Vector3D frmLoc_{};
    Vector3D toLoc_{};
};
