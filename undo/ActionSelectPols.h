#pragma once

#include "undo/SelectionListRecord.h"

#include <cstdint>
#include <span>

// The record of a change of the selected polygons of the edited group (action code 19), also
// nested in ActionSelect. Undo and Redo put the recorded polygons back into SelPolsArray and
// NumOfSelPols, rebuild the polygons' welded sets and centre, empty and redraw the texture-map
// editor's point selections while it is open, and refill the Edit Geometry tab.
class ActionSelectPols : public SelectionListRecord {
public:
    // Entries 1 to count of a polygon-handle list (slot 0 unused): the selection before (Old) or
    // after (New) the change.
    void SetOldSelPols(std::span<const int32_t> list, int32_t count);
    void SetNewSelPols(std::span<const int32_t> list, int32_t count);

    const SelectionList& OldSelPols() const { return old_; }
    const SelectionList& NewSelPols() const { return new_; }

private:
    void Restore(const SelectionList& pols) override;
};
