#include "undo/SelectionUndo.h"

#include "scene/SelectionArrays.h"
#include "scene/TrackSelection.h"
#include "undo/ActionSelect.h"
#include "undo/ActionSelectPols.h"
#include "undo/ActionSelectPts.h"
#include "undo/ActionSelectTrkPts.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"

void PushSelectionChange() {
    auto entry = NewUndoEntry(ActionCode::SelectObj);
    ActionSelect& record = *entry->Record<ActionSelect>();
    record.SetNewSelToCurrSel();
    record.SetOldSelToPrevSel();
    PushUndoEntry(std::move(entry));
}

std::shared_ptr<ActionUndoRedo> BeginPolsSelectionChange() {
    auto entry = NewUndoEntry(ActionCode::SelectPols);
    entry->Record<ActionSelectPols>()->SetOldSelPols(SelPolsArray, NumOfSelPols);
    return entry;
}

std::shared_ptr<ActionUndoRedo> BeginPtsSelectionChange() {
    auto entry = NewUndoEntry(ActionCode::SelectPts);
    entry->Record<ActionSelectPts>()->SetOldSelPts(SelPtsArray, NumOfSelPts);
    return entry;
}

std::shared_ptr<ActionUndoRedo> BeginTrkPtsSelectionChange() {
    auto entry = NewUndoEntry(ActionCode::SelectTrkPts);
    entry->Record<ActionSelectTrkPts>()->SetOldSelTrkPts(SelTrackPtsArray, NumOfSelTrackPts);
    return entry;
}

void EndSelectionChange(std::shared_ptr<ActionUndoRedo> entry) {
    if (auto* pols = entry->Record<ActionSelectPols>())
        pols->SetNewSelPols(SelPolsArray, NumOfSelPols);
    if (auto* pts = entry->Record<ActionSelectPts>())
        pts->SetNewSelPts(SelPtsArray, NumOfSelPts);
    if (auto* trkPts = entry->Record<ActionSelectTrkPts>())
        trkPts->SetNewSelTrkPts(SelTrackPtsArray, NumOfSelTrackPts);
    PushUndoEntry(std::move(entry));
}
