/*
 * Deletes a multiple selection in two stages and can bring it back after the first. The fake
 * delete takes the groups out of the world through the document and the cameras and lights one at
 * a time, leaving handles that the undelete can put back; the permanent delete is a separate step.
 * DeleteMultiple reduces the set, records it and only then deletes, an order that matters because
 * the later steps work from the current selection.
 */
#include "entities/MultipleDelete.h"

#include "app/ErrorHandling.h"
#include "engine/Qor.h"
#include "entities/EntityDelete.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/MultipleSelection.h"
#include "scene/SceneHub.h"
#include "scene/SelectionState.h"
#include "undo/ActionDelete.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"

#include <vector>

namespace {

const QString kForm = QStringLiteral("Form1");

// Drops from SelObjects every group that lies below another group of the set: deleting the
// ancestor takes it along, and its own delete would then fail with the world half changed.
void DropDescendantGroups() {
    // Changes are made to a copy, so the live set keeps its numbering while its pairs are
    // compared; the shorter set then replaces it in one step.
    MultipleSelection set;
    CopyMultipleSelection(set, Sel().SelObjects());
    std::vector<int32_t> below;
    const int32_t n = Sel().SelObjects().NumOfGrps();
    for (int32_t i = 1; i <= n; ++i)
        for (int32_t j = 1; j <= n; ++j) {
            const int32_t group = Sel().SelObjects().GetGrp(i);
            const int32_t other = Sel().SelObjects().GetGrp(j);
            // If A holds B, B holds C and all three are in the set, B and C are collected and only
            // A stays. The break keeps C, which has two ancestors in the set, from being listed
            // twice.
            if (i != j && QOR_group_is_groupA_included_in_groupB(group, other) == 1) {
                below.push_back(group);
                break;
            }
        }
    if (below.empty())
        return;
    for (const int32_t group : below)
        set.RemoveGrp(group);
    Sel().SetMembersQuietly(set);
}

// The selection becomes none and its members none, the former one saved as the previous
// selection.
void SelectNothing() {
    // The empty set is passed explicitly so that the members are replaced along with the kind.
    const MultipleSelection none;
    Sel().Select(EntityNone, Sel().SelectedEntity(), &none);
    GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
}

} // namespace

void DeleteMultiple() {
    TraceFailuresOf(kForm, "DeleteMultiple", [] {
        // Has to come before the record is filled, so that the undo entry and the fake delete work
        // on the same reduced set.
        DropDescendantGroups();
        auto entry = NewUndoEntry(ActionCode::Delete);
        entry->Record<ActionDelete>()->SetDeletedEntity(Sel().SelectedEntityType(), Sel().SelectedEntity());
        PushUndoEntry(std::move(entry));
        FakeDeleteMultiple();
    });
}

void FakeDeleteMultiple() {
    TraceFailuresOf(kForm, "FakeDeleteMultiple", [] {
        // The handles are gathered first and the groups leave in one call, so the loop over
        // SelObjects has ended before the document changes.
        std::vector<int32_t> groups;
        for (int32_t i = 1; i <= Sel().SelObjects().NumOfGrps(); ++i)
            groups.push_back(Sel().SelObjects().GetGrp(i));
        Doc().RemoveGroups(groups);
        for (int32_t i = 1; i <= Sel().SelObjects().NumOfCams(); ++i)
            FakeDeleteCamera(Sel().SelObjects().GetCam(i));
        for (int32_t i = 1; i <= Sel().SelObjects().NumOfLights(); ++i)
            FakeDeleteLight(Sel().SelObjects().GetLight(i));
        SelectNothing();
    });
}

void UnDeleteMultiple(const MultipleSelection& set, std::span<const int32_t> fathers) {
    TraceFailuresOf(kForm, "UnDeleteMultiple", [&] {
        for (int32_t i = 1; i <= set.NumOfGrps(); ++i) {
            const int32_t groups[] = {set.GetGrp(i)};
            // For two groups fathers has three slots, and group 2 reads fathers[2]. An index past
            // the end gives father 0 instead of reading out of bounds.
            Doc().AddGroups(groups,
                            static_cast<size_t>(i) < fathers.size() ? fathers[static_cast<size_t>(i)] : 0);
        }
        for (int32_t i = 1; i <= set.NumOfCams(); ++i)
            UnDeleteCamera(set.GetCam(i));
        for (int32_t i = 1; i <= set.NumOfLights(); ++i)
            UnDeleteLight(set.GetLight(i));
        SelectNothing();
    });
}

void DeleteMultiplePermanently(const MultipleSelection& set) {
    TraceFailuresOf(kForm, "DeleteMultiplePermanently", [&] {
        for (int32_t i = 1; i <= set.NumOfGrps(); ++i)
            DeleteGroupPermanently(set.GetGrp(i));
        for (int32_t i = 1; i <= set.NumOfCams(); ++i)
            DeleteCameraPermanently(set.GetCam(i));
    });
}
