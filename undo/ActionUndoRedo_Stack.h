#pragma once

#include <cstdint>
#include <memory>

class ActionUndoRedo;

// Stand-in for the undo stack: it only counts the changes since the last save.
class ActionUndoRedo_Stack {
public:
    void Push(ActionUndoRedo& entry) { ++changesSinceSave_; }
    void Reset() {}
    bool SaveRequired() const { return changesSinceSave_ != 0; }
    void SetSaveMarker() { changesSinceSave_ = 0; }

private:
    int32_t changesSinceSave_ = 0;
};

extern std::unique_ptr<ActionUndoRedo_Stack> UndoRedoStack;
