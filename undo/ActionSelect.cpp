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
    // The selection shown until now is left, so its panel goes; the dispatcher follows the old
    // one even when it is what is selected now.
    // The previous selection is forgotten (its handle stays): the selection undone is no
    // selection to go back to.
    Document::SelectionChange change;
    change.members = &oldMembers_;
    change.prepare = [this] { RestoreKind(oldKind_); };
    change.followAlways = true;
    change.previous = Document::Previous::Forgotten;
    Doc().SetSelection(oldKind_, oldHandle_, change);
    GetSceneHub().EditModeRestored.Emit(oldKind_ == EntityGroup);
    // The dispatcher emptied the sub-object selections that went with the old selection.
    if (pols_)
        pols_->Undo();
    if (pts_)
        pts_->Undo();
}

void ActionSelect::Redo() {
    Doc().SetSelection(newKind_, newHandle_, &newMembers_, [this] { RestoreKind(newKind_); });
    // Another tab keeps its own edit mode for a group.
    if (newKind_ != EntityGroup || GetWorkspaceEditMode().WorkspaceTab == kEditGroupTab)
        GetSceneHub().EditModeRestored.Emit(newKind_ == EntityGroup);
    if (pols_)
        pols_->Redo();
    if (pts_)
        pts_->Redo();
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
