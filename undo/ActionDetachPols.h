#pragma once

#include "scene/PolygonDelete.h"
#include "undo/UndoRecord.h"

#include <cstdint>
#include <vector>

// The record of selected polygons moved out of their group into a new group (action code 42).
// Undo puts each polygon back where it stood (its own group, which may be a sub-group of the old
// one, at its place in that group's order) and takes the new group out of the world; Redo moves
// them into the same new group again and brings it back under the root group. Each selects the
// group that holds the polygons then through the document (the selection's kind is left as it
// is), the group selected before becoming the previous selection. The new group stays in the
// engine: the record deletes nothing when released.
class ActionDetachPols : public UndoRecord {
public:
    void Undo() override;
    void Redo() override;

    // The selected polygons, SelPolsArray 1 to NumOfSelPols, with their places: call it before
    // they move.
    void SetDetachedPolsToCurrSel();
    // Each polygon back to its place, as Undo does, the new group and the selection left as they
    // are.
    void ReturnPolygons() const;
    void SetNewGrp(int32_t group);
    void SetOldGrp(int32_t group);

    const std::vector<int32_t>& Polygons() const { return polygons_; }

private:
    std::vector<int32_t> polygons_;
    // Where each polygon stood, in the same order.
    std::vector<PolygonPlace> places_;
    int32_t oldGrp_ = 0;
    int32_t newGrp_ = 0;
};
