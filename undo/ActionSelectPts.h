#pragma once

#include "undo/SelectionListRecord.h"

#include <cstdint>
#include <span>

// The record of a change of the selected points of the edited group (action code 21), also
// nested in ActionSelect. Undo and Redo put the recorded points back into SelPtsArray and
// NumOfSelPts and recompute their centre.
class ActionSelectPts : public SelectionListRecord {
public:
    // Entries 1 to count of a point-handle list (slot 0 unused): the selection before (Old) or
    // after (New) the change.
    void SetOldSelPts(std::span<const int32_t> list, int32_t count);
    void SetNewSelPts(std::span<const int32_t> list, int32_t count);

    const SelectionList& OldSelPts() const { return old_; }
    const SelectionList& NewSelPts() const { return new_; }

private:
    void Restore(const SelectionList& pts) override;
};
