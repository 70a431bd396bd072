#pragma once

#include "undo/PointStates.h"
#include "undo/UndoRecord.h"

#include <cstdint>
#include <span>

// The record of a bevel (action code 18): the gesture's total scale and what it changed, the
// positions and stored normals of the points it moved (the selected polygons' welded points, and
// the last extrusion's side polygons, whose normals it set) before and after. Undo and Redo write
// those back, whatever is selected then, and check the group's polygons again.
class ActionBevel : public UndoRecord {
public:
    void Undo() override;
    void Redo() override;

    void SetBevelAmount(double amount) { amount_ = amount; }
    // The points the bevel may change, in group, read before it starts.
    void SetPointsBefore(int32_t group, std::span<const int32_t> points);
    // The same points, read once the bevel is done.
    void SetPointsAfter();

    // True when a point's position or normal after differs from before.
    bool Changed() const { return !before_.SameAs(after_); }
    double BevelAmount() const { return amount_; }
    int32_t Group() const { return group_; }

private:
    void Apply(const PointStates& states) const;

    double amount_ = 1.0;
    int32_t group_ = 0;
    PointStates before_;
    PointStates after_;
};
