#pragma once

// What every undo record does. Undo puts the scene back as it was before the recorded edit
// (the selection included where the record holds one); Redo applies the edit again. Neither
// repaints nor touches the undo stack, and neither traps anything: a failure passes to the Undo
// or Redo command, and what the record changed before it stays changed.
//
// Release is called by the stack when it drops the record's entry, while the engine is still
// open: a record that holds something taken out of the world deletes it for good there, and a
// failure reaches the code that made the stack drop the entry. The destructor only frees memory.
class UndoRecord {
public:
    virtual ~UndoRecord() = default;

    virtual void Undo() = 0;
    virtual void Redo() = 0;
    virtual void Release() {}
    // False for a record whose edit is not recorded yet: its Undo and Redo change nothing, so the
    // world no longer matches the count of changes since the last save.
    virtual bool Replays() const { return true; }
};
