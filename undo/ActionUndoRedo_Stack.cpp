#include "undo/ActionUndoRedo_Stack.h"

#include "app/ErrLog.h"
#include "app/ErrorHandling.h"
#include "app/Preferences.h"
#include "scene/Document.h"
#include "scene/SceneHub.h"
#include "undo/ActionUndoRedo.h"

#include <exception>

std::unique_ptr<ActionUndoRedo_Stack>& UndoRedoStack() {
    return Doc().Part<UndoRedoStackPart>().UndoRedoStack;
}

namespace {

using Entries = std::vector<std::shared_ptr<ActionUndoRedo>>;

// Releases the entries in order. Every entry is released even when one fails, so nothing held
// is forgotten; the first failure is kept for the caller.
void ReleaseEntries(const Entries& entries, std::exception_ptr& firstFailure) {
    for (const auto& entry : entries) {
        if (!entry)
            continue;
        try {
            entry->Release();
        } catch (...) {
            if (!firstFailure)
                firstFailure = std::current_exception();
        }
    }
}

void SetUndoEnabled(bool enabled) {
    GetSceneHub().UndoAvailable.Emit(enabled);
}

void SetRedoEnabled(bool enabled) {
    GetSceneHub().RedoAvailable.Emit(enabled);
}

void UpdateCaption() {
    GetSceneHub().WorldModifiedChanged.Emit();
}

} // namespace

ActionUndoRedo_Stack::ActionUndoRedo_Stack() : StackLimit(ReadMaxUndoRedo()) {}

ActionUndoRedo_Stack::~ActionUndoRedo_Stack() {
    // The world's unload has reset the stack already; anything left is released all the same.
    std::exception_ptr failure;
    Entries entries(UndoEntries.begin() + 1, UndoEntries.end());
    UndoEntries.resize(1);
    ReleaseEntries(entries, failure);
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (...) {
            const AppError e = CurrentError();
            LogEventQuietly(QStringLiteral("Releasing the undo entries failed: %1 %2")
                                .arg(QString::number(e.Number()), e.Description()),
                            ErrLog::vbLogEventTypeWarning);
        }
    }
}

void ActionUndoRedo_Stack::Push(std::shared_ptr<ActionUndoRedo> entry) {
    if (!entry)
        throw AppError(errInvalidArgument, QStringLiteral("No undo entry to push."));
    std::exception_ptr failure;
    Entries dropped;
    // A redo branch dropped while the state was behind the saved one held the saved state.
    const bool savedStateAhead = ChangesSinceSave < 0;
    const bool savedStateDropped = DiscardRedoEntries(dropped) && savedStateAhead;
    ReleaseEntries(dropped, failure);

    if (NumOfEntries() >= StackLimit) {
        const Entries oldest(UndoEntries.begin() + StackLimit, UndoEntries.end());
        UndoEntries.resize(static_cast<size_t>(StackLimit));
        ReleaseEntries(oldest, failure);
    }
    UndoEntries.insert(UndoEntries.begin() + 1, std::move(entry));

    SetUndoEnabled(true);
    SetRedoEnabled(false);

    ++SaveMarkerPos;
    ++ChangesSinceSave;
    if (SaveMarkerPos > StackLimit || savedStateDropped)
        ChangesSinceSave = UnreachableSave;
    UpdateCaption();
    if (failure)
        std::rethrow_exception(failure);
}

bool ActionUndoRedo_Stack::DiscardRedoEntries(Entries& dropped) {
    if (StackPos < 1) {
        StackPos = 1;
        return false;
    }
    if (StackPos == 1)
        return false;
    const int32_t n = NumOfEntries();
    if (StackPos > n + 1)
        StackPos = n;
    // Slots 1 to StackPos - 1, the most recently pushed first.
    dropped.assign(UndoEntries.begin() + 1, UndoEntries.begin() + StackPos);
    UndoEntries.erase(UndoEntries.begin() + 1, UndoEntries.begin() + StackPos);
    StackPos = 1;
    return !dropped.empty();
}

std::shared_ptr<ActionUndoRedo> ActionUndoRedo_Stack::Pop() {
    if (StackPos < 1)
        StackPos = 1;
    const int32_t n = NumOfEntries();
    if (StackPos > n) {
        SetUndoEnabled(false);
        return nullptr;
    }
    std::shared_ptr<ActionUndoRedo> entry = UndoEntries.at(static_cast<size_t>(StackPos));
    ++StackPos;
    if (StackPos > n)
        SetUndoEnabled(false);
    SetRedoEnabled(true);
    --ChangesSinceSave;
    return entry;
}

std::shared_ptr<ActionUndoRedo> ActionUndoRedo_Stack::Retrive() const {
    if (StackPos < 0 || StackPos > NumOfEntries())
        return nullptr;
    return UndoEntries[static_cast<size_t>(StackPos)];
}

std::shared_ptr<ActionUndoRedo> ActionUndoRedo_Stack::PeekRedo() const {
    const int32_t pos = StackPos - 1;
    if (pos < 1 || pos > NumOfEntries())
        return nullptr;
    return UndoEntries[static_cast<size_t>(pos)];
}

std::shared_ptr<ActionUndoRedo> ActionUndoRedo_Stack::GetRedoObj() {
    // With nothing to redo the position stays where it is: it still names the newest undoable
    // entry, for Retrive and the saved-state marker.
    if (StackPos <= 1) {
        SetRedoEnabled(false);
        return nullptr;
    }
    --StackPos;
    std::shared_ptr<ActionUndoRedo> entry = UndoEntries.at(static_cast<size_t>(StackPos));
    if (StackPos < 2)
        SetRedoEnabled(false);
    SetUndoEnabled(true);
    ++ChangesSinceSave;
    return entry;
}

void ActionUndoRedo_Stack::Reset() {
    std::exception_ptr failure;
    const Entries entries(UndoEntries.begin() + 1, UndoEntries.end());
    UndoEntries.resize(1);
    StackPos = 1;
    // Nothing is left to undo or redo, also when a release below fails: the items say so at once.
    SetUndoEnabled(false);
    SetRedoEnabled(false);
    ReleaseEntries(entries, failure);
    if (failure)
        std::rethrow_exception(failure);
}

void ActionUndoRedo_Stack::SetSaveMarker() {
    ChangesSinceSave = 0;
    SaveMarkerPos = StackPos;
}

void ActionUndoRedo_Stack::MarkSavedStateUnreachable() {
    ChangesSinceSave = UnreachableSave;
    UpdateCaption();
}

void PushUndoEntry(std::shared_ptr<ActionUndoRedo> entry) {
    if (UndoRedoStack())
        UndoRedoStack()->Push(std::move(entry));
    // The command recorded is done with the world, or about to change it: what follows from the
    // selection is worked out from the world as it is.
    Sel().WorldMoved(Selection::Moved::GroupParts);
}
