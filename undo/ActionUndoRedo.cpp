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
    case 1:
        f(entry.SelectObj);
        return;
    case 2:
        f(entry.Move);
        return;
    case 3:
        f(entry.Rotate);
        return;
    case 4:
        f(entry.ScaleObj);
        return;
    case 5:
        f(entry.Delete);
        return;
    case 6:
        f(entry.MoveGrpPoints);
        return;
    case 7:
        f(entry.RotateGrpPoints);
        return;
    case 8:
        f(entry.ScaleGrpPoints);
        return;
    case 10:
        f(entry.MoveGrpPols);
        return;
    case 11:
        f(entry.RotateGrpPols);
        return;
    case 12:
        f(entry.ScaleGrpPols);
        return;
    case 13:
        f(entry.DeleteGrpPols);
        return;
    case 14:
        f(entry.ChngFatherGrp);
        return;
    case 15:
        f(entry.GroupGrps);
        return;
    case 16:
        f(entry.Ungroup);
        return;
    case 17:
        f(entry.Extrude);
        return;
    case 18:
        f(entry.Bevel);
        return;
    case 19:
        f(entry.SelectPols);
        return;
    case 20:
        f(entry.Create);
        return;
    case 21:
        f(entry.SelectPts);
        return;
    case 22:
        f(entry.ReplaceGrp);
        return;
    case 23:
        f(entry.ApplyTexture);
        return;
    case 24:
        f(entry.ChngTextureCoords);
        return;
    case 26:
        f(entry.SelectCoords);
        return;
    case 27:
        f(entry.RenameEntity);
        return;
    case 28:
        f(entry.CutPols);
        return;
    case 29:
        f(entry.HideSel);
        return;
    case 30:
        f(entry.UnHideSel);
        return;
    case 31:
        f(entry.ChngFog);
        return;
    case 32:
        f(entry.ChngPolRotatedProp);
        return;
    case 33:
        f(entry.ChngPolLightDimu);
        return;
    case 34:
        f(entry.ChngPolTranslucency);
        return;
    case 35:
        f(entry.ChngPolTransIndx);
        return;
    case 36:
        f(entry.FlipPols);
        return;
    case 37:
        f(entry.Align);
        return;
    case 38:
        f(entry.SelectTrkPts);
        return;
    case 39:
        f(entry.MoveTrkPts);
        return;
    case 40:
        f(entry.RotateTrkPts);
        return;
    case 41:
        f(entry.ScaleTrkPts);
        return;
    case 42:
        f(entry.DetachPols);
        return;
    case 43:
        f(entry.Mirror);
        return;
    case 44:
        f(entry.WeldSelPts);
        return;
    case 46:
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

std::shared_ptr<ActionUndoRedo> NewUndoEntry(int32_t actionType) {
    auto entry = std::make_shared<ActionUndoRedo>();
    entry->ActionType = actionType;
    entry->SetActionObjects();
    return entry;
}
