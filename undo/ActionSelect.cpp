#include "undo/ActionSelect.h"

#include "scene/BoundingBox.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/SceneHub.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "scene/WorkspaceEditMode.h"
#include "undo/ActionSelectPols.h"
#include "undo/ActionSelectPts.h"

namespace {

// The Edit Group tab of the workspace panel.
constexpr int32_t kEditGroupTab = 1;

} // namespace

ActionSelect::ActionSelect() = default;
ActionSelect::~ActionSelect() = default;

void ActionSelect::SetNewSelToCurrSel() {
    newKind_ = Sel().SelectedEntityType();
    newHandle_ = Sel().SelectedEntity();
    if (newKind_ == EntityMultiple)
        CopyMultipleSelection(newMembers_, Sel().SelObjects());
}

void ActionSelect::SetOldSelToPrevSel() {
    oldKind_ = Sel().PrevSelectedEntityType();
    oldHandle_ = Sel().PrevSelectedEntity();
    if (oldKind_ == EntityMultiple)
        CopyMultipleSelection(oldMembers_, Sel().PrevSelObjects());
    pols_.reset();
    if (Sel().NumOfSelPols() != 0) {
        pols_ = std::make_unique<ActionSelectPols>();
        pols_->SetOldSelPols(Sel().SelPolsArray(), Sel().NumOfSelPols());
    }
    pts_.reset();
    if (Sel().NumOfSelPts() != 0) {
        pts_ = std::make_unique<ActionSelectPts>();
        pts_->SetOldSelPts(Sel().SelPtsArray(), Sel().NumOfSelPts());
    }
}

void ActionSelect::Undo() {
    Restore(true, true);
}

void ActionSelect::Redo() {
    Restore(false, true);
}

void ActionSelect::RedoAsCreated() {
    Restore(false, false);
}

void ActionSelect::Restore(bool undo, bool editMode) {
    int32_t kind = undo ? oldKind_ : newKind_;
    // An entity a command that cannot be undone deleted for good (a texture delete takes the
    // backgrounds that showed its picture) comes back as no selection, without its parts.
    const bool gone = IsDeletedForGood(kind, undo ? oldHandle_ : newHandle_);
    if (gone)
        kind = EntityNone;
    const MultipleSelection& members = undo ? oldMembers_ : newMembers_;
    Selection::Hold hold(Sel());
    // The selection shown until now is left, so its panel goes; an undo follows the old one even
    // when it is what is selected now. The previous selection is forgotten (its handle stays):
    // the selection undone is no selection to go back to.
    if (undo)
        Sel().RestoreForgettingPrevious(kind, oldHandle_, members);
    else
        Sel().Select(kind, newHandle_, &members);
    hold.Follow();
    // A Redo on another tab keeps that tab's own edit mode for a group.
    if (editMode && (undo || kind != EntityGroup || GetWorkspaceEditMode().WorkspaceTab == kEditGroupTab))
        GetSceneHub().EditModeRestored.Emit(kind == EntityGroup);
    // Applying the selection emptied the point and polygon selections that went with the one
    // restored.
    if (gone)
        return;
    if (pols_)
        undo ? pols_->Undo() : pols_->Redo();
    if (pts_)
        undo ? pts_->Undo() : pts_->Redo();
}
