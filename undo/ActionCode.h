#pragma once

#include <cstdint>

// The action code of an undo entry: which kind of edit the entry records, and so which record
// class it holds (beside each enumerator; ActionUndoRedo makes the record). The values are the
// codes themselves and never change; 9, 25 and 45 are unused, and an entry with one of them, or
// with any value outside 1 to 46, holds no record.
enum class ActionCode : int32_t {
    SelectObj = 1,            // ActionSelect
    Move = 2,                 // ActionMove
    Rotate = 3,               // ActionRotate
    ScaleObj = 4,             // ActionScale
    Delete = 5,               // ActionDelete
    MoveGrpPoints = 6,        // ActionMoveGrpPoints
    RotateGrpPoints = 7,      // ActionRotateGrpPoints
    ScaleGrpPoints = 8,       // ActionScaleGrpPoints
    MoveGrpPols = 10,         // ActionMoveGrpPols
    RotateGrpPols = 11,       // ActionRotateGrpPols
    ScaleGrpPols = 12,        // ActionScaleGrpPols
    DeleteGrpPols = 13,       // ActionDeleteGrpPols
    ChngFatherGrp = 14,       // ActionChangeFatherGrp
    GroupGrps = 15,           // ActionGroupTogather
    Ungroup = 16,             // ActionUnGroup
    Extrude = 17,             // ActionExtrude
    Bevel = 18,               // ActionBevel
    SelectPols = 19,          // ActionSelectPols
    Create = 20,              // ActionCreate
    SelectPts = 21,           // ActionSelectPts
    ReplaceGrp = 22,          // ActionReplaceGrp
    ApplyTexture = 23,        // ActionApplyTextureToGrp
    ChngTextureCoords = 24,   // ActionChngTextureCoords
    SelectCoords = 26,        // ActionSelectCoords
    RenameEntity = 27,        // ActionRenameEntity
    CutPols = 28,             // ActionCutPol
    HideSel = 29,             // ActionHide
    UnHideSel = 30,           // ActionUnhide
    ChngFog = 31,             // ActionChngFog
    ChngPolRotatedProp = 32,  // ActionChngPolRotatedProp
    ChngPolLightDimu = 33,    // ActionChngPolLightDimu
    ChngPolTranslucency = 34, // ActionChngPolTranslucency
    ChngPolTransIndx = 35,    // ActionChngPolTrnsIndx
    FlipPols = 36,            // ActionPolsFlip
    Align = 37,               // ActionAlign
    SelectTrkPts = 38,        // ActionSelectTrkPts
    MoveTrkPts = 39,          // ActionMoveTrkPts
    RotateTrkPts = 40,        // ActionRotateTrkPts
    ScaleTrkPts = 41,         // ActionScaleTrkPts
    DetachPols = 42,          // ActionDetachPols
    Mirror = 43,              // ActionMirror
    WeldSelPts = 44,          // ActionWeldSelPts
    PluginAction = 46,        // ActionPlugin, the plug-in's own action
};
