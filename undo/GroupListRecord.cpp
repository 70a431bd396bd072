#include "undo/GroupListRecord.h"

#include "engine/Qor.h"
#include "math/AppError.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/MultipleSelection.h"
#include "scene/SceneHub.h"
#include "scene/SelectionState.h"

std::vector<int32_t> CurrentSelectionGroups() {
    std::vector<int32_t> groups;
    groups.reserve(static_cast<size_t>(Sel().SelObjects().NumOfGrps()));
    for (int32_t k = 1; k <= Sel().SelObjects().NumOfGrps(); ++k)
        groups.push_back(Sel().SelObjects().GetGrp(k));
    return groups;
}

bool DissolveGroup(int32_t group) {
    // Collected first: the walk is not to depend on groups leaving it.
    const std::vector<int32_t> subGroups = ChildGroups(group);
    if (!subGroups.empty())
        Doc().ReparentGroups(subGroups, QOR_group_get_father_group(group));
    // Only an emptied group goes: one that holds polygons of its own (from a world file or a
    // plug-in) stays where it is with them, a group without sub groups, so none is lost.
    const bool emptied = QOR_group_get_first_polygon(group) == 0;
    if (emptied) {
        const int32_t gone[] = {group};
        Doc().RemoveGroups(gone);
    }
    // A sub group without a name has no node in the group tree: it goes to the father all the
    // same but is no member of the selection, which is what the tree shows selected.
    MultipleSelection members;
    for (const int32_t sub : subGroups)
        if (!GetEntityName(sub).isEmpty())
            members.AddGrpHandles(sub);
    // The handle stays the dissolved group's. Followed even when the sub groups were the
    // selection already: the group's panel and mark go all the same. The previous selection is
    // forgotten: the dissolved group is gone for good.
    Sel().RestoreForgettingPrevious(EntityMultiple, group, members);
    GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
    return emptied;
}

void GroupUnder(int32_t group, const std::vector<int32_t>& groups) {
    // The group selected next tells its selection.
    Sel().ClearSelectedParts(Selection::PartNotice::Quiet);
    Doc().ReparentGroups(groups, group);
    Sel().SelectKeepingPrevious(EntityGroup, group);
    GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
}

void RegroupUnder(int32_t group, int32_t father, const std::vector<int32_t>& groups) {
    // A group the dissolving kept for its polygons is in the world still, in its place.
    if (!IsGroupInWorld(group)) {
        const int32_t regrouped[] = {group};
        Doc().AddGroups(regrouped, father);
    }
    GroupUnder(group, groups);
}
