#include "undo/ActionSelect.h"

#include "scene/BoundingBox.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/SceneHub.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionCentres.h"
#include "scene/SelectionState.h"
#include "scene/WeldedPoints.h"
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
    newKind_ = Doc().SelectedEntityType();
    newHandle_ = Doc().SelectedEntity();
    if (newKind_ == EntityMultiple)
        CopyMultipleSelection(newMembers_, Doc().SelObjects());
}

void ActionSelect::SetOldSelToPrevSel() {
    oldKind_ = Doc().PrevSelectedEntityType();
    oldHandle_ = Doc().PrevSelectedEntity();
    if (oldKind_ == EntityMultiple)
        CopyMultipleSelection(oldMembers_, Doc().PrevSelObjects());
    pols_.reset();
    if (Doc().NumOfSelPols() != 0) {
        pols_ = std::make_unique<ActionSelectPols>();
        pols_->SetOldSelPols(Doc().SelPolsArray(), Doc().NumOfSelPols());
    }
    pts_.reset();
    if (Doc().NumOfSelPts() != 0) {
        pts_ = std::make_unique<ActionSelectPts>();
        pts_->SetOldSelPts(Doc().SelPtsArray(), Doc().NumOfSelPts());
    }
}

void ActionSelect::Undo() {
    Restore(true);
}

void ActionSelect::Redo() {
    Restore(false);
}

void ActionSelect::Restore(bool undo) {
    const int32_t kind = undo ? oldKind_ : newKind_;
    Document::SelectionChange change;
    change.members = undo ? &oldMembers_ : &newMembers_;
    change.prepare = [kind] { RestoreKind(kind); };
    if (undo) {
        // The selection shown until now is left, so its panel goes; the dispatcher follows the
        // old one even when it is what is selected now. The previous selection is forgotten (its
        // handle stays): the selection undone is no selection to go back to.
        change.followAlways = true;
        change.previous = Document::Previous::Forgotten;
    }
    Doc().SetSelection(kind, undo ? oldHandle_ : newHandle_, change);
    // A Redo on another tab keeps that tab's own edit mode for a group.
    if (undo || kind != EntityGroup || GetWorkspaceEditMode().WorkspaceTab == kEditGroupTab)
        GetSceneHub().EditModeRestored.Emit(kind == EntityGroup);
    // The dispatcher emptied the sub-object selections that went with the selection restored.
    if (pols_)
        undo ? pols_->Undo() : pols_->Redo();
    if (pts_)
        undo ? pts_->Undo() : pts_->Redo();
}

void ActionSelect::RestoreKind(int32_t kind) {
    switch (kind) {
    case EntityGroup:
        Doc().MeasureSelBoundingBox(Doc().SelectedEntity());
        BuildGroupWeldedPoints(Doc().SelectedEntity());
        break;
    case EntityMultiple:
        Doc().RefreshSelObjectsBoxes();
        ComputeSelObjsAvgCenter();
        break;
    default:
        break;
    }
}
