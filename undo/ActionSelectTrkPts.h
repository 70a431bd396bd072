#pragma once

#include "undo/SelectionListRecord.h"

#include <cstdint>
#include <span>

// The record of a change of the selected points of the selected track (action code 38). Undo and
// Redo size SelTrackPtsArray to the recorded points, put them back with NumOfSelTrackPts and
// recompute their centre.
class ActionSelectTrkPts : public SelectionListRecord {
public:
    // Entries 1 to count of a track-point index list (slot 0 unused): the selection before (Old)
    // or after (New) the change.
    void SetOldSelTrkPts(std::span<const int32_t> list, int32_t count);
    void SetNewSelTrkPts(std::span<const int32_t> list, int32_t count);

    const SelectionList& OldSelTrkPts() const { return old_; }
    const SelectionList& NewSelTrkPts() const { return new_; }

private:
    void Restore(const SelectionList& pts) override;
};
