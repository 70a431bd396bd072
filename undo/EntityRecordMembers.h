#pragma once

#include "scene/MultipleSelection.h"

#include <cstdint>
#include <vector>

// What the creation and deletion records keep of the entity they hold: its kind and handle, and
// for a multiple selection its own copy of the members with each group's father group, so that
// replaying the record acts on those members whatever is selected then.
class EntityRecordMembers {
public:
    // Stores kind and handle. Kind 1 records the group's father; kind 6 the cameras, groups (each
    // with its father) and lights of SelObjects. Tracks of a multiple selection are not kept.
    void Record(int32_t kind, int32_t handle);

    int32_t Kind() const { return kind_; }
    int32_t Handle() const { return handle_; }
    // The father of the group (kind 1), or of the set's group i (kind 6); 0 when none recorded.
    int32_t Father(int32_t i = 1) const;
    const MultipleSelection& Members() const { return members_; }
    // Slot 0 unused.
    const std::vector<int32_t>& Fathers() const { return fathers_; }

    // The fake delete, undelete and delete for good of the recorded entity. The multiple fake
    // delete works on SelObjects, which first becomes a copy of the members; the multiple
    // undelete leaves SelObjects a copy of the members. A group comes back under defaultFather
    // when no father was recorded. A single entity the engine deleted for good since (by a
    // command that cannot be undone) is passed over.
    void FakeDelete() const;
    void UnDelete(int32_t defaultFather = 0) const;
    void DeletePermanently() const;
    // The recorded single entity is no longer in the engine.
    bool Gone() const;

private:
    int32_t kind_ = 0;
    int32_t handle_ = 0;
    MultipleSelection members_;
    std::vector<int32_t> fathers_ = std::vector<int32_t>(1, 0);
};
