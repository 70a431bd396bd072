/*
 * Records which entity a creation or deletion concerns and replays that change through the
 * installed EntityLifeCycle. Record takes a snapshot of the kind, handle, fathers and, for a set,
 * the members of SelObjects; the replay methods read only that snapshot. Each of them first
 * returns quietly when Gone says the entity has left the engine.
 */
#include "undo/EntityRecordMembers.h"

#include "engine/Qor.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/SelectionState.h"
#include "undo/EntityLifeCycle.h"

void EntityRecordMembers::Record(int32_t kind, int32_t handle) {
    kind_ = kind;
    handle_ = handle;
    // Slot 0 is a filler that keeps fathers_ in step with the 1-based group numbers: groups with
    // fathers 12 and 15 give {0, 12, 15}, so Father(2) is 15.
    fathers_.assign(1, 0);
    if (kind == EntityGroup) {
        // The father is read from the engine now, so Record must run while the group still hangs
        // under it.
        fathers_.push_back(QOR_group_get_father_group(handle));
    } else if (kind == EntityMultiple) {
        members_.Reset();
        for (int32_t i = 1; i <= Sel().SelObjects().NumOfCams(); ++i)
            members_.AddCamHandles(Sel().SelObjects().GetCam(i));
        for (int32_t i = 1; i <= Sel().SelObjects().NumOfGrps(); ++i) {
            const int32_t group = Sel().SelObjects().GetGrp(i);
            members_.AddGrpHandles(group);
            fathers_.push_back(QOR_group_get_father_group(group));
        }
        for (int32_t i = 1; i <= Sel().SelObjects().NumOfLights(); ++i)
            members_.AddLightHandles(Sel().SelObjects().GetLight(i));
    }
}

int32_t EntityRecordMembers::Father(int32_t i) const {
    // An index outside the recorded slots gives 0, which UnDelete takes as no father.
    return i >= 1 && i < static_cast<int32_t>(fathers_.size()) ? fathers_[static_cast<size_t>(i)] : 0;
}

bool EntityRecordMembers::Gone() const {
    return IsDeletedForGood(kind_, handle_);
}

void EntityRecordMembers::FakeDelete() const {
    if (Gone())
        return;
    EntityLifeCycle& lifeCycle = RequireEntityLifeCycle();
    if (kind_ == EntityMultiple) {
        // Replays act on the recorded members, not on whatever is selected now.
        Sel().SetMembersQuietly(members_);
        lifeCycle.FakeDeleteMultiple();
    } else {
        lifeCycle.FakeDelete(kind_, handle_);
    }
}

void EntityRecordMembers::UnDelete(int32_t defaultFather) const {
    if (Gone())
        return;
    EntityLifeCycle& lifeCycle = RequireEntityLifeCycle();
    if (kind_ == EntityMultiple) {
        lifeCycle.UnDeleteMultiple(members_, fathers_);
        Sel().SetMembersQuietly(members_);
    } else {
        // Kinds other than a group recorded no father, so they pass defaultFather on.
        const int32_t father = Father();
        lifeCycle.UnDelete(kind_, handle_, father != 0 ? father : defaultFather);
    }
}

void EntityRecordMembers::DeletePermanently() const {
    if (Gone())
        return;
    EntityLifeCycle& lifeCycle = RequireEntityLifeCycle();
    if (kind_ == EntityMultiple)
        lifeCycle.DeleteMultiplePermanently(members_);
    else
        lifeCycle.DeletePermanently(kind_, handle_);
}
