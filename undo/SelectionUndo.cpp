/*
 * Turns selection changes into undo entries. A change of the selected entity is recorded in one
 * call, made after it, because the current and previous selections are both at hand then. The
 * polygon, point and track-point lists need a pair of calls around the change: a Begin function
 * stores the old list in a new entry, which the caller holds until EndSelectionChange adds the new
 * list and pushes it.
 */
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
    entry->Record<ActionSelectPols>()->SetOldSelPols(Sel().SelPolsArray(), Sel().NumOfSelPols());
    return entry;
}

std::shared_ptr<ActionUndoRedo> BeginPtsSelectionChange() {
    auto entry = NewUndoEntry(ActionCode::SelectPts);
    entry->Record<ActionSelectPts>()->SetOldSelPts(Sel().SelPtsArray(), Sel().NumOfSelPts());
    return entry;
}

std::shared_ptr<ActionUndoRedo> BeginTrkPtsSelectionChange() {
    auto entry = NewUndoEntry(ActionCode::SelectTrkPts);
    entry->Record<ActionSelectTrkPts>()->SetOldSelTrkPts(Sel().SelTrackPtsArray(), Sel().NumOfSelTrackPts());
    return entry;
}

void EndSelectionChange(std::shared_ptr<ActionUndoRedo> entry) {
    // The record made by the Begin function decides which current list is read; the entry is
    // pushed even if none matches.
    if (auto* pols = entry->Record<ActionSelectPols>())
        pols->SetNewSelPols(Sel().SelPolsArray(), Sel().NumOfSelPols());
    if (auto* pts = entry->Record<ActionSelectPts>())
        pts->SetNewSelPts(Sel().SelPtsArray(), Sel().NumOfSelPts());
    if (auto* trkPts = entry->Record<ActionSelectTrkPts>())
        trkPts->SetNewSelTrkPts(Sel().SelTrackPtsArray(), Sel().NumOfSelTrackPts());
    PushUndoEntry(std::move(entry));
}
