#pragma once

#include "undo/EntityRecordMembers.h"
#include "undo/UndoRecord.h"

#include <cstdint>

// The record of deleting a group, camera, track, light, background or multiple selection
// (action code 5). The command fills and pushes it and takes the entity out of the world itself
// (the fake delete). Undo brings the entity back and selects it; Redo takes it out again and
// selects nothing. Released while the delete is in force, the record deletes its groups, cameras
// and tracks from the engine for good; lights and backgrounds stay there, out of the saved world.
class ActionDelete : public UndoRecord {
public:
    void Undo() override;
    void Redo() override;
    void Release() override;

    // The deleted entity, recorded before its fake delete: kind 1 keeps the group's father,
    // kind 6 a copy of SelObjects' cameras, groups (with their fathers) and lights, kind 5 the
    // background in use, which Undo puts back.
    void SetDeletedEntity(int32_t kind, int32_t handle);

    const EntityRecordMembers& Entity() const { return entity_; }
    // False while the delete is in force.
    bool UndoneFlag = false;

private:
    EntityRecordMembers entity_;
    int32_t backgroundInUse_ = 0;
};
