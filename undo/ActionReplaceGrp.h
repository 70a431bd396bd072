#pragma once

#include "undo/LoadedTextures.h"
#include "undo/SelectionList.h"
#include "undo/UndoRecord.h"

#include <cstdint>

// The record of a group replaced by a group made from it (action code 22: reduce, triangulate,
// displace, bend). Undo takes the replacing group out of the world and brings the replaced one
// back under the recorded father, hidden again if it was hidden, selected with the polygons and
// points it had; Redo does the reverse with no polygons or points selected. Both groups stay in
// the engine: the record deletes nothing when it is released. A picture the command loaded to
// make the group (the displacement picture) leaves the world on Undo and comes back on Redo.
class ActionReplaceGrp : public UndoRecord {
public:
    void Undo() override;
    void Redo() override;
    void Release() override { loaded_.Release(); }

    // The replaced group, its father, and its polygons and points selected now.
    void SetGrpThatWasReplaced(int32_t group, int32_t father);
    void SetGrpReplacedWith(int32_t group);
    // Whether the replaced group was hidden before the command took it out of the world.
    void SetReplacedWasHidden(bool hidden) { replacedHidden_ = hidden; }
    // The bitmaps the command loaded into the world.
    void SetLoadedTextures(LoadedTextures loaded) { loaded_ = std::move(loaded); }

    int32_t Replaced() const { return replaced_; }
    int32_t Replacing() const { return replacing_; }
    int32_t Father() const { return father_; }

private:
    // One group out, the other back in (hidden when hideIn) and selected.
    void Swap(int32_t out, int32_t in, bool hideIn) const;

    int32_t replaced_ = 0;
    int32_t replacing_ = 0;
    int32_t father_ = 0;
    bool replacedHidden_ = false;
    SelectionList pols_;
    SelectionList pts_;
    LoadedTextures loaded_;
};
