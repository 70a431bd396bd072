#include "undo/GroupListRecord.h"

#include "math/AppError.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/MultipleSelection.h"
#include "scene/SelectionState.h"
#include "undo/HierarchyHost.h"

std::vector<int32_t> CurrentSelectionGroups() {
    std::vector<int32_t> groups;
    if (!Doc().SelObjects)
        return groups;
    groups.reserve(static_cast<size_t>(Doc().SelObjects->NumOfGrps()));
    for (int32_t k = 1; k <= Doc().SelObjects->NumOfGrps(); ++k)
        groups.push_back(Doc().SelObjects->GetGrp(k));
    return groups;
}

void SelectGroups(const std::vector<int32_t>& groups) {
    if (!Doc().SelObjects)
        throw AppError(errInternal, QStringLiteral("There is no selection set."));
    Doc().SelectedEntityType = EntityMultiple;
    Doc().SelObjects->Reset();
    for (const int32_t g : groups)
        Doc().SelObjects->AddGrpHandles(g);
}

void DissolveGroup(int32_t group) {
    Doc().SelectedEntityType = EntityGroup;
    Doc().SelectedEntity = group;
    RequireHierarchyHost().SelectedGrpUngroup();
}

void RegroupUnder(int32_t group, int32_t father, const std::vector<int32_t>& groups) {
    const int32_t regrouped[] = {group};
    Doc().AddGroups(regrouped, father);
    SelectGroups(groups);
    RequireHierarchyHost().GroupSelectedUnderGrp(group, GetEntityName(group));
}
