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
    entry->SelectObj->SetNewSelToCurrSel();
    entry->SelectObj->SetOldSelToPrevSel();
    PushUndoEntry(std::move(entry));
}

std::shared_ptr<ActionUndoRedo> BeginPolsSelectionChange() {
    auto entry = NewUndoEntry(ActionCode::SelectPols);
    entry->SelectPols->SetOldSelPols(SelPolsArray, NumOfSelPols);
    return entry;
}

std::shared_ptr<ActionUndoRedo> BeginPtsSelectionChange() {
    auto entry = NewUndoEntry(ActionCode::SelectPts);
    entry->SelectPts->SetOldSelPts(SelPtsArray, NumOfSelPts);
    return entry;
}

std::shared_ptr<ActionUndoRedo> BeginTrkPtsSelectionChange() {
    auto entry = NewUndoEntry(ActionCode::SelectTrkPts);
    entry->SelectTrkPts->SetOldSelTrkPts(SelTrackPtsArray, NumOfSelTrackPts);
    return entry;
}

void EndSelectionChange(std::shared_ptr<ActionUndoRedo> entry) {
    if (entry->SelectPols)
        entry->SelectPols->SetNewSelPols(SelPolsArray, NumOfSelPols);
    if (entry->SelectPts)
        entry->SelectPts->SetNewSelPts(SelPtsArray, NumOfSelPts);
    if (entry->SelectTrkPts)
        entry->SelectTrkPts->SetNewSelTrkPts(SelTrackPtsArray, NumOfSelTrackPts);
    PushUndoEntry(std::move(entry));
}
