#pragma once

#include "undo/UndoRecord.h"

#include <cstdint>
#include <span>
#include <vector>

// The record of groups moved under another father group (action code 14): attaching groups to
// the selected group, and Remove From Group. Undo gives every child the old father again, Redo
// the new one, both through the world document's reparenting, whose notice the group tree
// follows; then each selects the new father, or the first child when the select-first-child flag
// is set, and measures its box again.
//
// A group that changes father goes last among its new father's groups, and the world file keeps
// that order. So that Undo gives back the same world, the creator hands over the old father's
// groups in their order before the edit (ChildGroups, read before the children move); Undo puts
// the children back in their places among them.
class ActionChangeFatherGrp : public UndoRecord {
public:
    void Undo() override;
    void Redo() override;

    void SetParentGrps(int32_t oldFather, int32_t newFather, int32_t selectFirstChild);
    // Children 0 to count - 1 of the span.
    void SetChildGrps(std::span<const int32_t> children, int32_t count);
    // The old father's groups in their order before the edit (ChildGroups, read before the
    // children move).
    void SetOldFatherOrder(std::vector<int32_t> order) { oldOrder_ = std::move(order); }

    int32_t OldFather() const { return oldFather_; }
    int32_t NewFather() const { return newFather_; }
    const std::vector<int32_t>& Children() const { return children_; }

private:
    // Moves the children under father, then, with an order, puts father's groups back in it.
    void MoveChildrenUnder(int32_t father, const std::vector<int32_t>& order) const;

    int32_t oldFather_ = 0;
    int32_t newFather_ = 0;
    std::vector<int32_t> children_;
    int32_t selectFirstChild_ = 0;
    std::vector<int32_t> oldOrder_;
};
