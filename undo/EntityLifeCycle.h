#pragma once

#include <cstdint>
#include <span>

class MultipleSelection;

// What the creation and deletion records need of the scene entities' life cycle: taking an
// entity out of the world reversibly (fake delete), bringing it back (undelete) and deleting it
// from the engine for good. The entity commands implement it, so the records never include them.
// Kinds are EntityType codes 1 to 5; any other kind acts on nothing.
class EntityLifeCycle {
public:
    virtual ~EntityLifeCycle() = default;

    virtual void FakeDelete(int32_t kind, int32_t handle) = 0;
    // father is the group's father to return under (kind 1 only).
    virtual void UnDelete(int32_t kind, int32_t handle, int32_t father) = 0;
    // Groups, cameras and tracks only: lights and backgrounds stay in the engine.
    virtual void DeletePermanently(int32_t kind, int32_t handle) = 0;

    // A multiple selection: the fake delete of the members of SelObjects, the undelete of a
    // recorded set with the fathers of its groups (slot i for group i, slot 0 unused), and the
    // delete for good of a set's groups and cameras.
    virtual void FakeDeleteMultiple() = 0;
    virtual void UnDeleteMultiple(const MultipleSelection& set, std::span<const int32_t> fathers) = 0;
    virtual void DeleteMultiplePermanently(const MultipleSelection& set) = 0;
};

// Installs the life cycle the records call (null: none).
void SetEntityLifeCycle(EntityLifeCycle* lifeCycle);
// The life cycle; an internal error when there is none.
EntityLifeCycle& RequireEntityLifeCycle();
