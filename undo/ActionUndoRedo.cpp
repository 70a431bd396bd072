#include "undo/ActionUndoRedo.h"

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

namespace {

// Calls f with the member that entry's ActionType selects; nothing for a code without one.
template <class Entry, class F> void ForRecordMember(Entry& entry, F&& f) {
    switch (entry.ActionType) {
    case ActionCode::SelectObj:
        f(entry.SelectObj);
        return;
    case ActionCode::Move:
        f(entry.Move);
        return;
    case ActionCode::Rotate:
        f(entry.Rotate);
        return;
    case ActionCode::ScaleObj:
        f(entry.ScaleObj);
        return;
    case ActionCode::Delete:
        f(entry.Delete);
        return;
    case ActionCode::MoveGrpPoints:
        f(entry.MoveGrpPoints);
        return;
    case ActionCode::RotateGrpPoints:
        f(entry.RotateGrpPoints);
        return;
    case ActionCode::ScaleGrpPoints:
        f(entry.ScaleGrpPoints);
        return;
    case ActionCode::MoveGrpPols:
        f(entry.MoveGrpPols);
        return;
    case ActionCode::RotateGrpPols:
        f(entry.RotateGrpPols);
        return;
    case ActionCode::ScaleGrpPols:
        f(entry.ScaleGrpPols);
        return;
    case ActionCode::DeleteGrpPols:
        f(entry.DeleteGrpPols);
        return;
    case ActionCode::ChngFatherGrp:
        f(entry.ChngFatherGrp);
        return;
    case ActionCode::GroupGrps:
        f(entry.GroupGrps);
        return;
    case ActionCode::Ungroup:
        f(entry.Ungroup);
        return;
    case ActionCode::Extrude:
        f(entry.Extrude);
        return;
    case ActionCode::Bevel:
        f(entry.Bevel);
        return;
    case ActionCode::SelectPols:
        f(entry.SelectPols);
        return;
    case ActionCode::Create:
        f(entry.Create);
        return;
    case ActionCode::SelectPts:
        f(entry.SelectPts);
        return;
    case ActionCode::ReplaceGrp:
        f(entry.ReplaceGrp);
        return;
    case ActionCode::ApplyTexture:
        f(entry.ApplyTexture);
        return;
    case ActionCode::ChngTextureCoords:
        f(entry.ChngTextureCoords);
        return;
    case ActionCode::SelectCoords:
        f(entry.SelectCoords);
        return;
    case ActionCode::RenameEntity:
        f(entry.RenameEntity);
        return;
    case ActionCode::CutPols:
        f(entry.CutPols);
        return;
    case ActionCode::HideSel:
        f(entry.HideSel);
        return;
    case ActionCode::UnHideSel:
        f(entry.UnHideSel);
        return;
    case ActionCode::ChngFog:
        f(entry.ChngFog);
        return;
    case ActionCode::ChngPolRotatedProp:
        f(entry.ChngPolRotatedProp);
        return;
    case ActionCode::ChngPolLightDimu:
        f(entry.ChngPolLightDimu);
        return;
    case ActionCode::ChngPolTranslucency:
        f(entry.ChngPolTranslucency);
        return;
    case ActionCode::ChngPolTransIndx:
        f(entry.ChngPolTransIndx);
        return;
    case ActionCode::FlipPols:
        f(entry.FlipPols);
        return;
    case ActionCode::Align:
        f(entry.Align);
        return;
    case ActionCode::SelectTrkPts:
        f(entry.SelectTrkPts);
        return;
    case ActionCode::MoveTrkPts:
        f(entry.MoveTrkPts);
        return;
    case ActionCode::RotateTrkPts:
        f(entry.RotateTrkPts);
        return;
    case ActionCode::ScaleTrkPts:
        f(entry.ScaleTrkPts);
        return;
    case ActionCode::DetachPols:
        f(entry.DetachPols);
        return;
    case ActionCode::Mirror:
        f(entry.Mirror);
        return;
    case ActionCode::WeldSelPts:
        f(entry.WeldSelPts);
        return;
    case ActionCode::PluginAction:
        f(entry.PluginAction);
        return;
    default:
        return;
    }
}

} // namespace

ActionUndoRedo::ActionUndoRedo() = default;
ActionUndoRedo::~ActionUndoRedo() = default;

void ActionUndoRedo::SetActionObjects() {
    ForRecordMember(*this, [](auto& member) {
        using Record = typename std::remove_reference_t<decltype(member)>::element_type;
        std::unique_ptr<UndoRecord> replaced = std::move(member);
        member = std::make_unique<Record>();
        if (replaced)
            replaced->Release();
    });
}

UndoRecord* ActionUndoRedo::Record() const {
    UndoRecord* record = nullptr;
    ForRecordMember(*this, [&](const auto& member) { record = member.get(); });
    return record;
}

void ActionUndoRedo::Undo() {
    if (UndoRecord* record = Record())
        record->Undo();
}

void ActionUndoRedo::Redo() {
    if (UndoRecord* record = Record())
        record->Redo();
}

bool ActionUndoRedo::Replays() const {
    const UndoRecord* record = Record();
    return !record || record->Replays();
}

void ActionUndoRedo::Release() {
    // The member is emptied first, so a failing release leaves no record behind.
    std::unique_ptr<UndoRecord> record;
    ForRecordMember(*this, [&](auto& member) { record = std::move(member); });
    if (record)
        record->Release();
}

std::shared_ptr<ActionUndoRedo> NewUndoEntry(ActionCode actionType) {
    auto entry = std::make_shared<ActionUndoRedo>();
    entry->ActionType = actionType;
    entry->SetActionObjects();
    return entry;
}
