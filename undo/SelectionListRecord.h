#pragma once

#include "undo/SelectionList.h"
#include "undo/UndoRecord.h"

// A record of one sub-object selection list before and after a change: Undo restores the old
// list, Redo the new one, each through the selection's own Restore.
class SelectionListRecord : public UndoRecord {
public:
    void Undo() override { Restore(old_); }
    void Redo() override { Restore(new_); }

protected:
    virtual void Restore(const SelectionList& list) = 0;

    SelectionList old_;
    SelectionList new_;
};
