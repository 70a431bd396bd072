#pragma once

#include "undo/SelectionList.h"
#include "undo/UndoRecord.h"

#include <cstdint>
#include <span>

// The record of flipping polygons (action code 36). A flip is its own inverse, so Undo and Redo
// both flip the recorded polygons again.
class ActionPolsFlip : public UndoRecord {
public:
    void Undo() override;
    void Redo() override;

    // Entries 1 to count of pols (slot 0 unused).
    void SetPolsFlipped(std::span<const int32_t> pols, int32_t count) { pols_.Record(pols, count); }

private:
    SelectionList pols_;
};
