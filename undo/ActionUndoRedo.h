#pragma once


#include "undo/ActionCode.h"

#include <cstdint>
#include <memory>

class ActionAlign;
class ActionApplyTextureToGrp;
class ActionBevel;
class ActionChangeFatherGrp;
class ActionChngTextureCoords;
class ActionChngFog;
class ActionChngPolLightDimu;
class ActionChngPolRotatedProp;
class ActionChngPolTranslucency;
class ActionChngPolTrnsIndx;
class ActionCreate;
class ActionCutPol;
class ActionDelete;
class ActionDeleteGrpPols;
class ActionDetachPols;
class ActionExtrude;
class ActionGroupTogather;
class ActionHide;
class ActionMirror;
class ActionMove;
class ActionMoveGrpPoints;
class ActionMoveGrpPols;
class ActionMoveTrkPts;
class ActionPlugin;
class ActionPolsFlip;
class ActionRenameEntity;
class ActionReplaceGrp;
class ActionRotate;
class ActionRotateGrpPoints;
class ActionRotateGrpPols;
class ActionRotateTrkPts;
class ActionScale;
class ActionScaleGrpPoints;
class ActionScaleGrpPols;
class ActionScaleTrkPts;
class ActionSelect;
class ActionSelectCoords;
class ActionSelectPols;
class ActionSelectPts;
class ActionSelectTrkPts;
class ActionUnGroup;
class ActionUnhide;
class ActionWeldSelPts;
class UndoRecord;

// One undo entry: an action code (1 to 46) and the one record that undoes and redoes that
// action, held in the member of its code; every other member stays empty. Codes 9, 25 and 45,
// and values outside 1 to 46, have no record: such an entry undoes and redoes nothing.
//
// A command records an edit by making an entry of its code (NewUndoEntry), filling the record
// through the member with its recorders, and pushing the entry (PushUndoEntry).
class ActionUndoRedo {
public:
    ActionUndoRedo();
    ~ActionUndoRedo();
    ActionUndoRedo(const ActionUndoRedo&) = delete;
    ActionUndoRedo& operator=(const ActionUndoRedo&) = delete;

    // Set before SetActionObjects and not changed afterwards.
    ActionCode ActionType{};

    std::unique_ptr<ActionSelect> SelectObj;
    std::unique_ptr<ActionMove> Move;
    std::unique_ptr<ActionScale> ScaleObj;
    std::unique_ptr<ActionDelete> Delete;
    std::unique_ptr<ActionRotate> Rotate;
    std::unique_ptr<ActionMoveGrpPoints> MoveGrpPoints;
    std::unique_ptr<ActionRotateGrpPoints> RotateGrpPoints;
    std::unique_ptr<ActionScaleGrpPoints> ScaleGrpPoints;
    std::unique_ptr<ActionDeleteGrpPols> DeleteGrpPols;
    std::unique_ptr<ActionMoveGrpPols> MoveGrpPols;
    std::unique_ptr<ActionRotateGrpPols> RotateGrpPols;
    std::unique_ptr<ActionScaleGrpPols> ScaleGrpPols;
    std::unique_ptr<ActionChangeFatherGrp> ChngFatherGrp;
    std::unique_ptr<ActionGroupTogather> GroupGrps;
    std::unique_ptr<ActionUnGroup> Ungroup;
    std::unique_ptr<ActionExtrude> Extrude;
    std::unique_ptr<ActionSelectPols> SelectPols;
    std::unique_ptr<ActionBevel> Bevel;
    std::unique_ptr<ActionCreate> Create;
    std::unique_ptr<ActionSelectPts> SelectPts;
    std::unique_ptr<ActionReplaceGrp> ReplaceGrp;
    std::unique_ptr<ActionApplyTextureToGrp> ApplyTexture;
    std::unique_ptr<ActionChngTextureCoords> ChngTextureCoords;
    std::unique_ptr<ActionSelectCoords> SelectCoords;
    std::unique_ptr<ActionRenameEntity> RenameEntity;
    std::unique_ptr<ActionCutPol> CutPols;
    std::unique_ptr<ActionHide> HideSel;
    std::unique_ptr<ActionUnhide> UnHideSel;
    std::unique_ptr<ActionChngFog> ChngFog;
    std::unique_ptr<ActionChngPolRotatedProp> ChngPolRotatedProp;
    std::unique_ptr<ActionChngPolLightDimu> ChngPolLightDimu;
    std::unique_ptr<ActionChngPolTranslucency> ChngPolTranslucency;
    std::unique_ptr<ActionChngPolTrnsIndx> ChngPolTransIndx;
    std::unique_ptr<ActionPolsFlip> FlipPols;
    std::unique_ptr<ActionAlign> Align;
    std::unique_ptr<ActionSelectTrkPts> SelectTrkPts;
    std::unique_ptr<ActionMoveTrkPts> MoveTrkPts;
    std::unique_ptr<ActionRotateTrkPts> RotateTrkPts;
    std::unique_ptr<ActionScaleTrkPts> ScaleTrkPts;
    std::unique_ptr<ActionDetachPols> DetachPols;
    std::unique_ptr<ActionMirror> Mirror;
    std::unique_ptr<ActionWeldSelPts> WeldSelPts;
    std::unique_ptr<ActionPlugin> PluginAction;

    // Creates a new record of the class ActionType selects in its member, replacing (and
    // releasing) one held there. Codes without a record create nothing.
    void SetActionObjects();

    // The record of ActionType; null when the code has none or none was created.
    UndoRecord* Record() const;
    // The record's Undo or Redo; nothing for an entry without a record.
    void Undo();
    void Redo();
    // False when the record's edit is not recorded yet, so Undo and Redo changed nothing.
    bool Replays() const;
    // Empties the member of ActionType after the record's own release; called by the stack when
    // it drops the entry. The member is empty afterwards even when the record's release failed.
    void Release();
};

// A new entry of actionType with its record created.
std::shared_ptr<ActionUndoRedo> NewUndoEntry(ActionCode actionType);
