#pragma once

#include "math/Maths.h"
#include "undo/StoredNormals.h"
#include "undo/UndoRecord.h"

#include <cstdint>

// The record of a mirroring (action code 43): the group selected, the group mirrored (the same
// group when it was mirrored in place, else the copy made of it) and the factors (-1 on each
// mirrored axis). In place, Undo and Redo both mirror again, since a mirror is its own inverse.
// A copy leaves the world on Undo, handing the selection back to its group, and comes back
// under the root group, selected, on Redo.
class ActionMirror : public UndoRecord {
public:
    void Undo() override;
    void Redo() override;

    void SetParameters(int32_t group, int32_t mirroredGroup, const Vector3D& factors);
    // The group's normals before it was first mirrored, which Undo of a mirror in place writes
    // back.
    void SetNormalsBefore(StoredNormals normals) { normals_ = std::move(normals); }

    int32_t Group() const { return group_; }
    int32_t MirroredGroup() const { return mirroredGroup_; }
    const Vector3D& Factors() const { return factors_; }

private:
    void MirrorInPlace();

    int32_t group_ = 0;
    int32_t mirroredGroup_ = 0;
    Vector3D factors_{1, 1, 1};
    StoredNormals normals_;
};

// Scales group by factors and, when they turn it inside out (their product is -1), flips its
// polygons so they face outward again. Applying it twice gives the group back, its normals of
// other lengths than 1 aside (StoredNormals). Factors of 1 change nothing.
void MirrorGroup(int32_t group, const Vector3D& factors);
