#include "undo/SelectionUndo.h"

#include "scene/SelectionArrays.h"
#include "scene/Document.h"
#include "undo/ActionSelect.h"
#include "undo/ActionSelectPols.h"
#include "undo/ActionSelectPts.h"
#include "undo/ActionSelectTrkPts.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"

void PushSelectionChange() {
    auto entry = NewUndoEntry(1);
    entry->SelectObj->SetNewSelToCurrSel();
    entry->SelectObj->SetOldSelToPrevSel();
    PushUndoEntry(std::move(entry));
}

std::shared_ptr<ActionUndoRedo> BeginPolsSelectionChange() {
    auto entry = NewUndoEntry(19);
    entry->SelectPols->SetOldSelPols(Doc().SelPolsArray, Doc().NumOfSelPols);
    return entry;
}

std::shared_ptr<ActionUndoRedo> BeginPtsSelectionChange() {
    auto entry = NewUndoEntry(21);
    entry->SelectPts->SetOldSelPts(Doc().SelPtsArray, Doc().NumOfSelPts);
    return entry;
}

std::shared_ptr<ActionUndoRedo> BeginTrkPtsSelectionChange() {
    auto entry = NewUndoEntry(38);
    entry->SelectTrkPts->SetOldSelTrkPts(Doc().SelTrackPtsArray, Doc().NumOfSelTrackPts);
    return entry;
}

void EndSelectionChange(std::shared_ptr<ActionUndoRedo> entry) {
    if (entry->SelectPols)
        entry->SelectPols->SetNewSelPols(Doc().SelPolsArray, Doc().NumOfSelPols);
    if (entry->SelectPts)
        entry->SelectPts->SetNewSelPts(Doc().SelPtsArray, Doc().NumOfSelPts);
    if (entry->SelectTrkPts)
        entry->SelectTrkPts->SetNewSelTrkPts(Doc().SelTrackPtsArray, Doc().NumOfSelTrackPts);
    PushUndoEntry(std::move(entry));
}
