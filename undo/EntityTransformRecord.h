#pragma once

#include "scene/MultipleSelection.h"
#include "undo/ActionCode.h"
#include "undo/UndoRecord.h"

#include <cstdint>

// What the move, rotation and scale records of whole entities share: the kind (an EntityType)
// and handle of the transformed entity and, for a multiple selection, a copy of its cameras,
// groups and lights taken when the entity was recorded. Tracks of a multiple selection are not
// copied: they are never transformed with it.
class EntityTransformRecord : public UndoRecord {
public:
    explicit EntityTransformRecord(ActionCode actionType) : actionType_(actionType) {}

    ActionCode ActionType() const { return actionType_; }

    int32_t Kind() const { return kind_; }
    int32_t Entity() const { return entity_; }
    const MultipleSelection& Members() const { return members_; }

protected:
    // Kind and handle; for kind 6 also the members of SelObjects as they are now.
    void RecordEntity(int32_t kind, int32_t handle);

    int32_t kind_ = 0;
    int32_t entity_ = 0;
    MultipleSelection members_;

private:
    void CopySelObjectsToRecord();

    ActionCode actionType_;
};
