#pragma once

#include "undo/UndoRecord.h"

#include <cstdint>
#include <vector>

// The record of selected polygons moved out of their group into a new group (action code 42).
// Undo puts the polygons back and takes the new group out of the world; Redo moves them into the
// same new group again and brings it back under the root group. Each selects the group that
// holds the polygons then (the selection's kind is left as it is) and runs the selection
// dispatcher. The new group stays in the engine: the record deletes nothing when released.
class ActionDetachPols : public UndoRecord {
public:
    void Undo() override;
    void Redo() override;

    // The selected polygons, SelPolsArray 1 to NumOfSelPols.
    void SetDetachedPolsToCurrSel();
    void SetNewGrp(int32_t group);
    void SetOldGrp(int32_t group);

    const std::vector<int32_t>& Polygons() const { return polygons_; }

private:
    std::vector<int32_t> polygons_;
    int32_t oldGrp_ = 0;
    int32_t newGrp_ = 0;
};
