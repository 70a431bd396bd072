/*
 * Wraps one command's record in an undo entry and keeps the welded-points table in step with it.
 * The action code chooses the record class, and the record does the actual work of Undo, Redo and
 * Release. Around that work the entry swaps table snapshots: Undo first saves the present table
 * for a later Redo, then brings back the one from before the command. Redo therefore relies on an
 * Undo having run before it. Release ends the record's life, and the entry can still be called
 * afterwards without one.
 */
#include "undo/ActionUndoRedo.h"

#include "scene/EntityType.h"
#include "scene/Selection.h"
#include "scene/WorkspaceEditMode.h"
#include "undo/ActionAlign.h"
#include "undo/ActionApplyTextureToGrp.h"
#include "undo/ActionBevel.h"
#include "undo/ActionChangeFatherGrp.h"
#include "undo/ActionChngFog.h"
#include "undo/ActionChngPolLightDimu.h"
#include "undo/ActionChngPolRotatedProp.h"
#include "undo/ActionChngPolTranslucency.h"
#include "undo/ActionChngPolTrnsIndx.h"
#include "undo/ActionChngTextureCoords.h"
#include "undo/ActionCreate.h"
#include "undo/ActionCutPol.h"
#include "undo/ActionDelete.h"
#include "undo/ActionDeleteGrpPols.h"
#include "undo/ActionDetachPols.h"
#include "undo/ActionExtrude.h"
#include "undo/ActionGroupTogather.h"
#include "undo/ActionHide.h"
#include "undo/ActionMirror.h"
#include "undo/ActionMove.h"
#include "undo/ActionMoveGrpPoints.h"
#include "undo/ActionMoveGrpPols.h"
#include "undo/ActionMoveTrkPts.h"
#include "undo/ActionPlugin.h"
#include "undo/ActionPolsFlip.h"
#include "undo/ActionRenameEntity.h"
#include "undo/ActionReplaceGrp.h"
#include "undo/ActionRotate.h"
#include "undo/ActionRotateGrpPoints.h"
#include "undo/ActionRotateGrpPols.h"
#include "undo/ActionRotateTrkPts.h"
#include "undo/ActionScale.h"
#include "undo/ActionScaleGrpPoints.h"
#include "undo/ActionScaleGrpPols.h"
#include "undo/ActionScaleTrkPts.h"
#include "undo/ActionSelect.h"
#include "undo/ActionSelectCoords.h"
#include "undo/ActionSelectPols.h"
#include "undo/ActionSelectPts.h"
#include "undo/ActionSelectTrkPts.h"
#include "undo/ActionUnGroup.h"
#include "undo/ActionUnhide.h"
#include "undo/ActionWeldSelPts.h"

#include <utility>

namespace {

// The one place that says which record class each action code holds.
std::unique_ptr<UndoRecord> MakeRecord(ActionCode actionType) {
    // The switch has no default, so a code without a case falls through to the null return below.
    // A new action code needs its case here before NewUndoEntry can give it a record.
    switch (actionType) {
    case ActionCode::SelectObj:
        return std::make_unique<ActionSelect>();
    case ActionCode::Move:
        return std::make_unique<ActionMove>();
    case ActionCode::Rotate:
        return std::make_unique<ActionRotate>();
    case ActionCode::ScaleObj:
        return std::make_unique<ActionScale>();
    case ActionCode::Delete:
        return std::make_unique<ActionDelete>();
    case ActionCode::MoveGrpPoints:
        return std::make_unique<ActionMoveGrpPoints>();
    case ActionCode::RotateGrpPoints:
        return std::make_unique<ActionRotateGrpPoints>();
    case ActionCode::ScaleGrpPoints:
        return std::make_unique<ActionScaleGrpPoints>();
    case ActionCode::MoveGrpPols:
        return std::make_unique<ActionMoveGrpPols>();
    case ActionCode::RotateGrpPols:
        return std::make_unique<ActionRotateGrpPols>();
    case ActionCode::ScaleGrpPols:
        return std::make_unique<ActionScaleGrpPols>();
    case ActionCode::DeleteGrpPols:
        return std::make_unique<ActionDeleteGrpPols>();
    case ActionCode::ChngFatherGrp:
        return std::make_unique<ActionChangeFatherGrp>();
    case ActionCode::GroupGrps:
        return std::make_unique<ActionGroupTogather>();
    case ActionCode::Ungroup:
        return std::make_unique<ActionUnGroup>();
    case ActionCode::Extrude:
        return std::make_unique<ActionExtrude>();
    case ActionCode::Bevel:
        return std::make_unique<ActionBevel>();
    case ActionCode::SelectPols:
        return std::make_unique<ActionSelectPols>();
    case ActionCode::Create:
        return std::make_unique<ActionCreate>();
    case ActionCode::SelectPts:
        return std::make_unique<ActionSelectPts>();
    case ActionCode::ReplaceGrp:
        return std::make_unique<ActionReplaceGrp>();
    case ActionCode::ApplyTexture:
        return std::make_unique<ActionApplyTextureToGrp>();
    case ActionCode::ChngTextureCoords:
        return std::make_unique<ActionChngTextureCoords>();
    case ActionCode::SelectCoords:
        return std::make_unique<ActionSelectCoords>();
    case ActionCode::RenameEntity:
        return std::make_unique<ActionRenameEntity>();
    case ActionCode::CutPols:
        return std::make_unique<ActionCutPol>();
    case ActionCode::HideSel:
        return std::make_unique<ActionHide>();
    case ActionCode::UnHideSel:
        return std::make_unique<ActionUnhide>();
    case ActionCode::ChngFog:
        return std::make_unique<ActionChngFog>();
    case ActionCode::ChngPolRotatedProp:
        return std::make_unique<ActionChngPolRotatedProp>();
    case ActionCode::ChngPolLightDimu:
        return std::make_unique<ActionChngPolLightDimu>();
    case ActionCode::ChngPolTranslucency:
        return std::make_unique<ActionChngPolTranslucency>();
    case ActionCode::ChngPolTransIndx:
        return std::make_unique<ActionChngPolTrnsIndx>();
    case ActionCode::FlipPols:
        return std::make_unique<ActionPolsFlip>();
    case ActionCode::Align:
        return std::make_unique<ActionAlign>();
    case ActionCode::SelectTrkPts:
        return std::make_unique<ActionSelectTrkPts>();
    case ActionCode::MoveTrkPts:
        return std::make_unique<ActionMoveTrkPts>();
    case ActionCode::RotateTrkPts:
        return std::make_unique<ActionRotateTrkPts>();
    case ActionCode::ScaleTrkPts:
        return std::make_unique<ActionScaleTrkPts>();
    case ActionCode::DetachPols:
        return std::make_unique<ActionDetachPols>();
    case ActionCode::Mirror:
        return std::make_unique<ActionMirror>();
    case ActionCode::WeldSelPts:
        return std::make_unique<ActionWeldSelPts>();
    case ActionCode::PluginAction:
        return std::make_unique<ActionPlugin>();
    }
    // Null tells SetActionObjects that there is no record class for the code, and it then leaves
    // the entry as it was.
    return nullptr;
}

} // namespace

// Leaves the entry without a record until SetActionObjects is called.
ActionUndoRedo::ActionUndoRedo(ActionCode actionType) : ActionType(actionType) {}

// Takes ownership of a record that is already made, so SetActionObjects is not needed; calling it
// anyway would release this record and put a fresh one in its place.
ActionUndoRedo::ActionUndoRedo(ActionCode actionType, std::unique_ptr<UndoRecord> record)
    : ActionType(actionType), record_(std::move(record)) {}

// Destroying the entry frees the record but does not itself call Release, which is where a record
// such as ActionUnGroup deletes the group it kept. Call Release first when that final step is
// wanted.
ActionUndoRedo::~ActionUndoRedo() = default;

void ActionUndoRedo::SetActionObjects() {
    std::unique_ptr<UndoRecord> made = MakeRecord(ActionType);
    if (!made)
        return;
    // The new record is in place before the old one is released, so the entry never points at a
    // record being released, even if that release fails.
    std::unique_ptr<UndoRecord> replaced = std::exchange(record_, std::move(made));
    if (replaced)
        replaced->Release();
}

namespace {

// The world is as on one side of the entry again: so is the welded-points table. Polygon editing
// works on the selected group's own table: where that side's table names another group (its
// editing was entered again by the record), it is built for the group, as entering polygon
// editing builds it.
void FollowWelds(const WeldedPtsSnapshot& welds) {
    // The table must be restored before the test below, which asks which group the table now
    // belongs to.
    RestoreWeldedPts(welds);
    // 0 stands for no selected group and rules out a build.
    const int32_t group = Sel().SelectedEntityType() == EntityGroup ? Sel().SelectedEntity() : 0;
    const bool build =
        group != 0 && WeldedPtsGroup() != group && GetWorkspaceEditMode().PolygonOrTextureMode();
    // With group 5 selected in polygon mode and a restored table of group 3, the notice is Welds
    // and the table is built for 5. If the table already belongs to 5, or the mode is another one,
    // GroupParts is sent and the restored table stays.
    Sel().WorldMoved(build ? Selection::Moved::Welds : Selection::Moved::GroupParts);
}

} // namespace

void ActionUndoRedo::Undo() {
    // What Redo gives back: the table as it stands, with what was done to it since the command.
    weldsAfter_ = SnapshotWeldedPts();
    if (record_) {
        // The stored positions are written after the record's own Undo, so they stand over
        // whatever coordinates its inverse steps arrived at. In the other order the replay would
        // move points that were already back in place.
        record_->Undo();
        positionsBefore_.Write();
    }
    // This also runs for an entry without a record, which then changes nothing but the
    // welded-points table and what follows from it.
    FollowWelds(weldsBefore_);
}

// The table snapshot used here is taken in Undo. It is applied last, once the record has brought
// the scene and the selection to the state after the command.
void ActionUndoRedo::Redo() {
    if (record_)
        record_->Redo();
    FollowWelds(weldsAfter_);
}

// An entry without a record counts as one that replays; otherwise the record decides.
bool ActionUndoRedo::Replays() const {
    return !record_ || record_->Replays();
}

void ActionUndoRedo::Release() {
    // The entry is emptied first, so a failing release leaves no record behind.
    std::unique_ptr<UndoRecord> record = std::move(record_);
    if (record)
        record->Release();
}

// The usual way to get an entry with an empty record of the right class, which the caller then
// fills in. For a code without a record class the entry is still returned, but holds no record.
std::shared_ptr<ActionUndoRedo> NewUndoEntry(ActionCode actionType) {
    auto entry = std::make_shared<ActionUndoRedo>(actionType);
    entry->SetActionObjects();
    return entry;
}
