#include "undo/SelectionUndo.h"

#include "scene/Document.h"
#include "scene/SelectionArrays.h"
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
    entry->Record<ActionSelectPols>()->SetOldSelPols(Doc().SelPolsArray(), Doc().NumOfSelPols());
    return entry;
}

std::shared_ptr<ActionUndoRedo> BeginPtsSelectionChange() {
    auto entry = NewUndoEntry(ActionCode::SelectPts);
    entry->Record<ActionSelectPts>()->SetOldSelPts(Doc().SelPtsArray(), Doc().NumOfSelPts());
    return entry;
}

std::shared_ptr<ActionUndoRedo> BeginTrkPtsSelectionChange() {
    auto entry = NewUndoEntry(ActionCode::SelectTrkPts);
    entry->Record<ActionSelectTrkPts>()->SetOldSelTrkPts(Doc().SelTrackPtsArray(), Doc().NumOfSelTrackPts());
    return entry;
}

void EndSelectionChange(std::shared_ptr<ActionUndoRedo> entry) {
    if (auto* pols = entry->Record<ActionSelectPols>())
        pols->SetNewSelPols(Doc().SelPolsArray(), Doc().NumOfSelPols());
    if (auto* pts = entry->Record<ActionSelectPts>())
        pts->SetNewSelPts(Doc().SelPtsArray(), Doc().NumOfSelPts());
    if (auto* trkPts = entry->Record<ActionSelectTrkPts>())
        trkPts->SetNewSelTrkPts(Doc().SelTrackPtsArray(), Doc().NumOfSelTrackPts());
    PushUndoEntry(std::move(entry));
}
