#pragma once

#include "undo/UndoRecord.h"

#include <cstdint>

// The record of an action code whose edit is not recorded yet. Its Undo and Redo change nothing
// and write a warning to the error log; the Undo and Redo commands then count the world as
// changed, since it no longer matches the stack. Each such code has its record class's name
// here, so the entries and the commands that fill them already use the final names.
class PendingRecordBase : public UndoRecord {
public:
    explicit PendingRecordBase(int32_t actionType) : actionType_(actionType) {}
    void Undo() override;
    void Redo() override;
    bool Replays() const override { return false; }
    int32_t ActionType() const { return actionType_; }

private:
    int32_t actionType_;
};

template <int32_t Code> class PendingRecord : public PendingRecordBase {
public:
    PendingRecord() : PendingRecordBase(Code) {}
};

