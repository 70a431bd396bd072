#pragma once

#include "scene/WeldedPoints.h"
#include "undo/ActionCode.h"
#include "undo/ExactPositions.h"
#include "undo/UndoRecord.h"

#include <memory>
#include <utility>

// One undo entry: an action code and the one record that undoes and redoes that action, of the
// record class the code selects (ActionCode names them). Codes 9, 25 and 45, and values outside
// 1 to 46, have no record: such an entry undoes and redoes nothing.
//
// A command records an edit by making an entry of its code (NewUndoEntry), filling the record
// through Record<class>() with its recorders, and pushing the entry (PushUndoEntry).
class ActionUndoRedo {
public:
    explicit ActionUndoRedo(ActionCode actionType);
    // An entry holding a record made elsewhere in place of the one of its code.
    ActionUndoRedo(ActionCode actionType, std::unique_ptr<UndoRecord> record);
    ~ActionUndoRedo();
    ActionUndoRedo(const ActionUndoRedo&) = delete;
    ActionUndoRedo& operator=(const ActionUndoRedo&) = delete;

    // Fixed when the entry is made: the record follows from it.
    const ActionCode ActionType;

    // Creates a new record of the class ActionType selects, replacing (and releasing) the one
    // held. Codes without a record create nothing.
    void SetActionObjects();

    // The record; null when the code has none or none was created.
    UndoRecord* Record() const { return record_.get(); }
    // The record as the class R; null when the entry holds no record of that class.
    template <class R> R* Record() const { return dynamic_cast<R*>(record_.get()); }

    // The positions a transform is about to change, which Undo writes back after the record's
    // own Undo, so that the world is exactly as before the transform.
    void KeepPositionsBefore(ExactPositions positions) { positionsBefore_ = std::move(positions); }

    // The record's Undo or Redo; nothing for an entry without a record. Each gives back the
    // welded-points table as it was on that side of the command: Undo the one standing when the
    // entry was made (a command that changes the table makes its entry first), Redo the one its
    // Undo found. So a move never welds and an Undo never leaves welded what lies apart; the
    // selection's welded sets, centres and box follow.
    void Undo();
    void Redo();
    // False when the record's edit is not recorded yet, so Undo and Redo changed nothing.
    bool Replays() const;
    // Empties the entry after the record's own release; called by the stack when it drops the
    // entry. The entry holds no record afterwards even when the record's release failed.
    void Release();

private:
    std::unique_ptr<UndoRecord> record_;
    ExactPositions positionsBefore_;
    WeldedPtsSnapshot weldsBefore_ = SnapshotWeldedPts();
    WeldedPtsSnapshot weldsAfter_;
};

// A new entry of actionType with its record created.
std::shared_ptr<ActionUndoRedo> NewUndoEntry(ActionCode actionType);
