#pragma once

#include "scene/EntityCensus.h"
#include "undo/EntityRecordMembers.h"
#include "undo/LoadedTextures.h"
#include "undo/UndoRecord.h"

#include <cstdint>
#include <memory>
#include <vector>

class ActionSelect;

// The record of creating a group, camera, track, light, background or multiple selection
// (action code 20), with the selection change that came with it. The command creates the
// entity, makes it the selection (the former one saved as the previous selection) and then fills
// and pushes the record. Undo takes the entity out of the world again and gives back the former
// selection; Redo brings it back and selects it, leaving the workspace's edit mode as the
// command's selecting left it. Released while the creation is undone, the record deletes its
// groups, cameras and tracks from the engine for good.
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
    // The cameras, lights, tracks and backgrounds that came into the world with the created
    // entity, as those of a world file added under a new group: they leave and come back with
    // it, and the background in use stays as it is.
    void SetCreatedWith(std::vector<EntityRef> entities);
    // A created background: the background in use before it (0 for none), which Undo puts back
    // in use when the created one is in use then, and whether the creation loaded its bitmap into
    // the world. Undo takes that bitmap out of the world unless a background in the world shows
    // it, so that the world no longer holds it; Redo brings it back.
    void SetBackgroundBefore(int32_t formerInUse, bool loadedBitmap);
    // The bitmaps and 2D animations that came into the world with the created entity (a world
    // file's), which leave the world with it and come back with it.
    void SetLoadedTextures(LoadedTextures loaded);

    int32_t Kind() const { return entity_.Kind(); }
    int32_t Handle() const { return entity_.Handle(); }
    const EntityRecordMembers& Entity() const { return entity_; }
    const std::vector<EntityRef>& CreatedWith() const { return with_; }
    const ActionSelect& Selection() const { return *select_; }
    // True while the creation is undone.
    bool UndoneFlag = false;

private:
    EntityRecordMembers entity_;
    std::vector<EntityRef> with_;
    std::unique_ptr<ActionSelect> select_;
    int32_t formerBackground_ = 0;
    LoadedTextures loaded_;
};
