#pragma once

#include "math/Maths.h"
#include "undo/EntityTransformRecord.h"
#include "undo/StoredNormals.h"
#include "undo/TransformReplay.h"

// The record of a scaling of a group, track or multiple selection (action code 4): the sizes
// before and after and, where the creator knows them, the signed factors it applied. Sizes from
// boxes are never negative, so only the applied factors take back a scaling by a negative
// factor; without them the factors are the ratios of the sizes. A track keeps the track centre
// it was scaled about. Undo also writes back the groups' stored normals that a scaling gives unit
// length.
class ActionScale : public EntityTransformRecord {
public:
    ActionScale() : EntityTransformRecord(ActionCode::ScaleObj) {}

    // Scales by the inverse of ScaleFactors, or by ScaleFactors (an axis of factor 0 stays as
    // it is both ways).
    void Undo() override {
        ScaleBy(InverseFactors(ScaleFactors()));
        normals_.Restore();
    }
    void Redo() override { ScaleBy(RedoFactors(ScaleFactors())); }

    void SetIniDim(const Vector3D& dimensions) { iniDim_ = dimensions; }
    void SetFnlDim(const Vector3D& dimensions) { fnlDim_ = dimensions; }
    // Kind and handle; kind 6 also copies the members, kind 3 TrackCenter.
    void SetScaledEntity(int32_t kind, int32_t handle);
    // The per-axis product of the factors applied.
    void SetScaleChng(const Vector3D& factors);
    // The normals of the scaled groups before the scaling (StoredNormalsOf), which Undo writes
    // back.
    void SetNormalsBefore(StoredNormals normals) { normals_ = std::move(normals); }

    const Vector3D& IniDim() const { return iniDim_; }
    const Vector3D& FnlDim() const { return fnlDim_; }
    // The factors Undo takes back: the applied ones when recorded, else final size over initial
    // size per axis (1 where the initial size is 0).
    Vector3D ScaleFactors() const;
    const Vector3D& Centre() const { return centre_; }

private:
    void ScaleBy(const Vector3D& factors);

    Vector3D iniDim_{};
    Vector3D fnlDim_{};
    Vector3D scaleChng_{1, 1, 1};
    bool scaleChngSet_ = false;
    Vector3D centre_{};
    StoredNormals normals_;
};
