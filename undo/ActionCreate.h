#pragma once

#include "undo/EntityRecordMembers.h"
#include "undo/UndoRecord.h"

#include <cstdint>
#include <memory>

class ActionSelect;

// The record of creating a group, camera, track, light, background or multiple selection
// (action code 20), with the selection change that came with it. The command creates the
// entity, makes it the selection (the former one saved as the previous selection) and then fills
// and pushes the record. Undo takes the entity out of the world again and gives back the former
// selection; Redo brings it back and selects it. Released while the creation is undone, the
// record deletes its groups, cameras and tracks from the engine for good.
class ActionCreate : public UndoRecord {
public:
    ActionCreate();
    ~ActionCreate() override;

    void Undo() override;
    void Redo() override;
    void Release() override;

    // The created entity (kind 6: a copy of SelObjects' members, each group with its father),
    // then the current selection as the one after and the previous one as the one before.
    void SetCreatedEntity(int32_t kind, int32_t handle);

    int32_t Kind() const { return entity_.Kind(); }
    int32_t Handle() const { return entity_.Handle(); }
    const EntityRecordMembers& Entity() const { return entity_; }
    const ActionSelect& Selection() const { return *select_; }
    // True while the creation is undone.
    bool UndoneFlag = false;

private:
    EntityRecordMembers entity_;
    std::unique_ptr<ActionSelect> select_;
};
