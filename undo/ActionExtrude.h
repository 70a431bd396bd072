#pragma once

#include "math/Maths.h"
#include "undo/ActionAddPols.h"
#include "undo/PointStates.h"
#include "undo/UndoRecord.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// The record of an extrusion (action code 17): the extruded polygons, the centre of the
// selection before and after the drag, the group, and the side polygons the extrusion built in a
// nested ActionAddPols. Undo takes the side polygons out and moves the extruded polygons back
// point by point by the centre's displacement; Redo does the reverse. Both keep the welded-points
// table in step and leave the selection alone.
class ActionExtrude : public UndoRecord {
public:
    ActionExtrude();
    ~ActionExtrude() override;

    void Undo() override;
    void Redo() override;
    // Releases the side polygons' record, which deletes them for good while undone.
    void Release() override;

    // Entries 1 to count of each list (slot 0 unused).
    void SetMovedPolsArray(std::span<const int32_t> pols, int32_t count);
    void SetInitialLoc(const Vector3D& loc);
    void SetFinalLoc(const Vector3D& loc);
    void SetAddedPolsArray(std::span<const int32_t> pols, int32_t count, int32_t group);
    // What the moved polygons' points were before the gesture (read then), read again now as
    // what they are after it: Undo and Redo put them back exactly, so points that lay together
    // lie together again, instead of moving them by the displacement of the centres.
    void SetPointsBefore(const PointStates& before);

    const std::vector<int32_t>& MovedPols() const { return moved_; }
    const ActionAddPols& AddedPols() const { return *added_; }

private:
    // Moves each point of each moved polygon by sign times the recorded displacement, or, with
    // the points read before and after, writes those back.
    void MovePoints(double sign) const;
    // Undo (redo false) or Redo: the side polygons out or in, the points moved back or again,
    // and the welded sets and centres that follow.
    void Replay(bool redo);

    std::vector<int32_t> moved_;
    Vector3D initialLoc_{};
    Vector3D finalLoc_{};
    int32_t group_ = 0;
    std::unique_ptr<ActionAddPols> added_;
    PointStates before_;
    PointStates after_;
};
