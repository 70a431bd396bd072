#include "undo/GroupListRecord.h"

#include "math/AppError.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/MultipleSelection.h"
#include "scene/SelectionState.h"
#include "undo/HierarchyHost.h"

std::vector<int32_t> CurrentSelectionGroups() {
    std::vector<int32_t> groups;
    if (!SelObjects)
        return groups;
    groups.reserve(static_cast<size_t>(SelObjects->NumOfGrps()));
    for (int32_t k = 1; k <= SelObjects->NumOfGrps(); ++k)
        groups.push_back(SelObjects->GetGrp(k));
    return groups;
}

void SelectGroups(const std::vector<int32_t>& groups) {
    if (!SelObjects)
        throw AppError(errInternal, QStringLiteral("There is no selection set."));
    SelectedEntityType = EntityMultiple;
    SelObjects->Reset();
    for (const int32_t g : groups)
        SelObjects->AddGrpHandles(g);
}

void DissolveGroup(int32_t group) {
    SelectedEntityType = EntityGroup;
    SelectedEntity = group;
    RequireHierarchyHost().SelectedGrpUngroup();
}

void RegroupUnder(int32_t group, int32_t father, const std::vector<int32_t>& groups) {
    HierarchyHost& host = RequireHierarchyHost();
    host.UnDeleteGroup(group, father);
    SelectGroups(groups);
    host.GroupSelectedUnderGrp(group, GetEntityName(group));
}
