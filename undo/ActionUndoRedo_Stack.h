#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class ActionUndoRedo;

// The bounded stack of undo entries. Slot 1 holds the most recently pushed entry and slot N the
// oldest; N never exceeds the limit. Slots StackPos to N can be undone, slots 1 to StackPos - 1
// (the redo branch) redone. A push drops the redo branch and, on a full stack, the oldest entry;
// every dropped entry is released at once (ActionUndoRedo::Release), while the engine is open.
//
// Beside the entries the stack keeps the changes since the last save: a signed distance in undo
// steps from the saved state, or UnreachableSave once that state can no longer be reached. It
// enables and disables the Edit menu's Undo and Redo items and refreshes the caption after every
// push, through the UndoHost.
class ActionUndoRedo_Stack {
public:
    // The count of changes once the saved state can no longer be reached.
    static constexpr int32_t UnreachableSave = 1000000000;

    // Reads the limit once from the preferences (ReadMaxUndoRedo).
    ActionUndoRedo_Stack();
    // Entries still held are released, newest first; failures are logged.
    ~ActionUndoRedo_Stack();
    ActionUndoRedo_Stack(const ActionUndoRedo_Stack&) = delete;
    ActionUndoRedo_Stack& operator=(const ActionUndoRedo_Stack&) = delete;

    // Makes entry (never null) the newest undoable entry and counts one change. Entries dropped on the way
    // are released in order (the redo branch newest first, then the oldest entry); when a
    // release fails the push still completes, and the first failure is raised afterwards.
    void Push(std::shared_ptr<ActionUndoRedo> entry);
    // The entry to undo, or null when nothing is left to undo; counts one change back.
    std::shared_ptr<ActionUndoRedo> Pop();
    // The newest undoable entry without moving, or null.
    std::shared_ptr<ActionUndoRedo> Retrive() const;
    // True while the stack holds an entry, to undo or to redo.
    bool HoldsEntries() const { return NumOfEntries() > 0; }
    // The entry to redo, or null when the redo branch is empty; counts one change.
    std::shared_ptr<ActionUndoRedo> GetRedoObj();
    // The entry GetRedoObj would give, without moving, or null.
    std::shared_ptr<ActionUndoRedo> PeekRedo() const;
    // Drops and releases every entry, newest first, and disables Undo and Redo, which have
    // nothing left. The counts stay as they are: a world with unsaved changes still has them. A
    // failing release is raised after all entries were released.
    void Reset();
    int32_t GetStackSize() const { return StackLimit; }
    // The state now is the saved state.
    void SetSaveMarker();
    // The world changed in a way the stack cannot take back (an edit that leaves no entry, a
    // record that failed part-way): the saved state can no longer be reached. Refreshes the
    // caption.
    void MarkSavedStateUnreachable();
    bool SaveRequired() const { return ChangesSinceSave != 0; }

private:
    int32_t NumOfEntries() const { return static_cast<int32_t>(UndoEntries.size()) - 1; }
    // Drops the redo branch; true when it dropped at least one entry.
    bool DiscardRedoEntries(std::vector<std::shared_ptr<ActionUndoRedo>>& dropped);

    // Slot 0 is always empty.
    std::vector<std::shared_ptr<ActionUndoRedo>> UndoEntries =
        std::vector<std::shared_ptr<ActionUndoRedo>>(1);
    int32_t StackPos = 1;
    int32_t StackLimit = 20;
    int32_t ChangesSinceSave = 0;
    int32_t SaveMarkerPos = 0;
};

// The open world's undo stack, kept as a part of its document: the main window makes it with the
// document and it goes with the world.
struct UndoRedoStackPart {
    std::unique_ptr<ActionUndoRedo_Stack> UndoRedoStack;
};
// The current document's stack; nullptr while the document has none.
std::unique_ptr<ActionUndoRedo_Stack>& UndoRedoStack();

// Pushes entry on UndoRedoStack; nothing while there is no stack.
void PushUndoEntry(std::shared_ptr<ActionUndoRedo> entry);
