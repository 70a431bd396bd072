#pragma once

#include "math/Maths.h"
#include "undo/UndoRecord.h"

#include <cstdint>
#include <span>
#include <vector>

// The record of a weld of the selected points (action code 44): every selected point with its
// location before and after the weld. Undo puts each point back at its old location (points the
// weld did not move included), Redo at its new one; then the selected group's polygons are
// checked again and the selected points' centre computed again. Neither touches the welded-points
// table or the selection itself.
class ActionWeldSelPts : public UndoRecord {
public:
    void Undo() override { PlaceAt(oldLocs_); }
    void Redo() override { PlaceAt(newLocs_); }

    // Before the weld: points 1 to count of the list and where each stands now.
    void SetSelPtsAndOldLocs(std::span<const int32_t> points, int32_t count);
    // After it: where each listed point stands now.
    void SetNewLocs(std::span<const int32_t> points, int32_t count);

    int32_t Count() const { return static_cast<int32_t>(points_.size()); }

private:
    void PlaceAt(const std::vector<Vector3D>& locations) const;

    std::vector<int32_t> points_;
    std::vector<Vector3D> oldLocs_;
    std::vector<Vector3D> newLocs_;
};
