#pragma once

#include "math/Maths.h"
#include "undo/EntityTransformRecord.h"
#include "undo/RotationLog.h"

// The record of the rotations of a group, camera, track, light or multiple selection (action
// code 3): a log of the steps applied. A multiple selection turned about its centre, and a
// track about its track centre, keep that pivot as it was when the entity was recorded.
class ActionRotate : public EntityTransformRecord {
public:
    ActionRotate() : EntityTransformRecord(ActionCode::Rotate) {}

    // The log backwards with negated angles, or forwards as recorded.
    void Undo() override;
    void Redo() override;

    // Kind and handle; kind 6 also copies the members and SelObjsAvgCenter, kind 3 TrackCenter.
    void SetRotatedEntity(int32_t kind, int32_t handle);
    void AddRotation(double angle, int32_t axis) { log_.AddRotation(angle, axis); }

    const RotationLog& Log() const { return log_; }
    const Vector3D& Centre() const { return centre_; }

private:
    void Turn(double angle, int32_t axis);

    RotationLog log_;
    Vector3D centre_{};
};
