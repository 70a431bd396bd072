#pragma once

#include "undo/UndoRecord.h"

#include <cstdint>
#include <span>
#include <vector>

// The record of groups moved under another father group (action code 14): attaching groups to
// the selected group, and Remove From Group. Undo gives every child the old father again, Redo
// the new one; each rebuilds the children's nodes in the group tree (below the father's node,
// which is rebuilt itself, or at the top level for the root group), then selects the new father,
// or the first child when the select-first-child flag is set, and measures its box again.
//
// Every child, and a father other than the root group, must have a node in the group tree: a
// missing node raises the tree's failure, and the children moved before stay moved.
class ActionChangeFatherGrp : public UndoRecord {
public:
    void Undo() override;
    void Redo() override;

    void SetParentGrps(int32_t oldFather, int32_t newFather, int32_t selectFirstChild);
    // Children 0 to count - 1 of the span.
    void SetChildGrps(std::span<const int32_t> children, int32_t count);

    int32_t OldFather() const { return oldFather_; }
    int32_t NewFather() const { return newFather_; }
    const std::vector<int32_t>& Children() const { return children_; }

private:
    void MoveChildrenUnder(int32_t father) const;

    int32_t oldFather_ = 0;
    int32_t newFather_ = 0;
    std::vector<int32_t> children_;
    int32_t selectFirstChild_ = 0;
};
