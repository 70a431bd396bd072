#pragma once

#include "undo/UndoRecord.h"

#include <cstdint>

// The record of a plug-in's own action (action code PluginAction, 46): Undo and Redo call back the plug-in
// whose index in the plug-in table the record holds.
class ActionPlugin : public UndoRecord {
public:
    void Undo() override;
    void Redo() override;

    void SetPluginIndex(int32_t index) { index_ = index; }
    int32_t PluginIndex() const { return index_; }

private:
    int32_t index_ = 0;
};
