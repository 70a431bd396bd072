#pragma once

#include "undo/SelectionList.h"
#include "undo/UndoRecord.h"

#include <cstdint>
#include <span>
#include <vector>

// The polygons a geometry edit added to the edited group, nested in the records of the edits
// that add them (extrude, cut). Undo takes them out of the world (FakeDeletePols), Redo puts
// them back; the owner record does everything else. Released while undone, it deletes them from
// the engine for good.
class ActionAddPols : public UndoRecord {
public:
    void Undo() override;
    void Redo() override;
    void Release() override;

    // Entries 1 to count of list (slot 0 unused); the group is SelectedEntity.
    void SetAddedPols(std::span<const int32_t> list, int32_t count);
    // The recorded polygons: list becomes slots 0 to count.
    void RetrieveAddedPols(std::vector<int32_t>& list, int32_t& count) const;

    int32_t Group() const { return group_; }
    bool UndoneFlag = false;

private:
    SelectionList pols_;
    int32_t group_ = 0;
};
