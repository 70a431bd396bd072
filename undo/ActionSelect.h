#pragma once

#include "scene/MultipleSelection.h"
#include "undo/UndoRecord.h"

#include <cstdint>
#include <memory>

class ActionSelectPols;
class ActionSelectPts;

// The record of a change of the selected entity (action code 1): kind, handle and, for a
// multiple selection, its members, before and after the change. When polygons or points were
// selected at the time the old selection was recorded, nested records put them back after an
// Undo (the dispatcher empties them) and empty them again after a Redo.
//
// Undo and Redo set the selection globals directly, rebuild what belongs to the restored kind
// (the group's box and welded points, the multiple selection's boxes and centre), run the
// selection dispatcher, which brings up the restored entity's frame, and set the edit-mode combo
// box.
class ActionSelect : public UndoRecord {
public:
    ActionSelect();
    ~ActionSelect() override;

    void Undo() override;
    void Redo() override;

    // The selection after the change: SelectedEntityType, SelectedEntity and, for kind 6, a copy
    // of SelObjects.
    void SetNewSelToCurrSel();
    // The selection before the change: PrevSelectedEntityType, PrevSelectedEntity and, for kind
    // 6, a copy of PrevSelObjects; with nested records of the polygons and points selected now
    // (replacing any recorded before), or none.
    void SetOldSelToPrevSel();

    int32_t OldKind() const { return oldKind_; }
    int32_t OldHandle() const { return oldHandle_; }
    int32_t NewKind() const { return newKind_; }
    int32_t NewHandle() const { return newHandle_; }
    const MultipleSelection& OldMembers() const { return oldMembers_; }
    const MultipleSelection& NewMembers() const { return newMembers_; }
    const ActionSelectPols* NestedPols() const { return pols_.get(); }
    const ActionSelectPts* NestedPts() const { return pts_.get(); }

private:
    // Undo (true) and Redo: the old or the new selection made the selection again, with the
    // point and polygon selections recorded beside it.
    void Restore(bool undo);

    MultipleSelection oldMembers_;
    MultipleSelection newMembers_;
    int32_t oldKind_ = 0;
    int32_t oldHandle_ = 0;
    int32_t newKind_ = 0;
    int32_t newHandle_ = 0;
    std::unique_ptr<ActionSelectPols> pols_;
    std::unique_ptr<ActionSelectPts> pts_;
};
