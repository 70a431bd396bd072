#pragma once

#include "math/Maths.h"
#include "undo/EntityTransformRecord.h"

// The record of a move of a group, camera, track, light or multiple selection (action code 2):
// the location before and after, as a group's engine location, a camera's or light's location,
// a track's centre or a multiple selection's centre.
class ActionMove : public EntityTransformRecord {
public:
    ActionMove() : EntityTransformRecord(ActionCode::Move) {}

    // Put the entity at the from-location, or at the to-location; a multiple selection's members
    // move by the difference of the two from wherever they are.
    void Undo() override { MoveTo(frmLoc_, toLoc_); }
    void Redo() override { MoveTo(toLoc_, frmLoc_); }

    void SetFrmLoc(const Vector3D& loc) { frmLoc_ = loc; }
    void SetToLoc(const Vector3D& loc) { toLoc_ = loc; }
    void SetMovedEntity(int32_t kind, int32_t handle) { RecordEntity(kind, handle); }

    const Vector3D& FrmLoc() const { return frmLoc_; }
    const Vector3D& ToLoc() const { return toLoc_; }

private:
    void MoveTo(const Vector3D& loc, const Vector3D& other);

    Vector3D frmLoc_{};
    Vector3D toLoc_{};
};
