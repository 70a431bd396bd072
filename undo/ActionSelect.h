#pragma once

#include "scene/MultipleSelection.h"
#include "undo/UndoRecord.h"

#include <cstdint>
#include <memory>

class ActionSelectPols;
class ActionSelectPts;

// The record of a change of the selected entity (action code 1): kind, handle and, for a
// multiple selection, its members, before and after the change. When polygons or points were
// still selected as the old selection was recorded, nested records put them back after an Undo
// and empty them again after a Redo (selecting another entity empties them).
//
// Undo and Redo give the selection back through the selection's ways of selecting: Undo
// forgetting the previous selection, Redo making the selection so far the previous one. Applying
// it measures the group's box and the members' centre, and the dispatcher that follows brings up
// the entity's frame. The workspace's edit mode then follows (the hub's EditModeRestored): "New
// Object" for anything but a group; for a group the geometry mode, or the texture mode while the
// texture-map editor is open, on Redo only while the Edit Group tab is shown. The group's
// welded points are built only when that enters polygon or texture editing.
class ActionSelect : public UndoRecord {
public:
    ActionSelect();
    ~ActionSelect() override;

    void Undo() override;
    void Redo() override;
    // Redo of the selection that a creation made (the record nested in ActionCreate): the edit
    // mode stays as the selecting leaves it, which is how the creating command left it, a
    // created group's Edit Group tab in "New Object". Setting a group's geometry mode there would
    // enter the polygon editing used last, which the creation never did.
    void RedoAsCreated();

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
    // point and polygon selections recorded beside it; the edit mode follows when editMode.
    void Restore(bool undo, bool editMode);

    MultipleSelection oldMembers_;
    MultipleSelection newMembers_;
    int32_t oldKind_ = 0;
    int32_t oldHandle_ = 0;
    int32_t newKind_ = 0;
    int32_t newHandle_ = 0;
    std::unique_ptr<ActionSelectPols> pols_;
    std::unique_ptr<ActionSelectPts> pts_;
};
