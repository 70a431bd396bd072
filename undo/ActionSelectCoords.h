#pragma once

#include "undo/SelectionList.h"
#include "undo/UndoRecord.h"

#include <cstdint>
#include <span>

// The record of a change of the texture-map editor's selected texture points (action code 26):
// one of its two lists, each point with the polygon whose texture coordinates it belongs to.
// The list selector names the list: 0 the points of the selected polygons (the editor's
// "Selected Only" view), 1 the general list; any other selector restores nothing. Undo and Redo
// give the recorded list back to the editor and redraw it while it is open.
class ActionSelectCoords : public UndoRecord {
public:
    void Undo() override;
    void Redo() override;

    // Entries 1 to count of the points and of their owner polygons (slot 0 unused), and the list
    // they are, before (Old) or after (New) the change.
    void SetOldSelPts(std::span<const int32_t> points, std::span<const int32_t> ownerPols, int32_t count,
                      int32_t listSelector);
    void SetNewSelPts(std::span<const int32_t> points, std::span<const int32_t> ownerPols, int32_t count,
                      int32_t listSelector);

    struct TexturePoints {
        SelectionList points;
        SelectionList ownerPols;
        int32_t listSelector = 0;
    };
    const TexturePoints& OldSelPts() const { return old_; }
    const TexturePoints& NewSelPts() const { return new_; }

private:
    static void Record(TexturePoints& into, std::span<const int32_t> points,
                       std::span<const int32_t> ownerPols, int32_t count, int32_t listSelector);
    static void Restore(const TexturePoints& selection);

    TexturePoints old_;
    TexturePoints new_;
};
