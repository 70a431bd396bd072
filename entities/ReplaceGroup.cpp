#include "entities/ReplaceGroup.h"

#include "engine/Qor.h"
#include "entities/EntityHost.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/GroupNames.h"
#include "scene/SceneHub.h"
#include "scene/SelectionState.h"
#include "undo/GroupReplacement.h"

namespace {

// The copy takes name in the engine; returns the name the engine then holds.
QString NameCopy(int32_t copy, const QString& name) {
    QOR_group_set_name(copy, name.toLocal8Bit().constData());
    return GetEntityName(copy);
}

} // namespace

bool SelectedGroupCanBeReplaced() {
    return Sel().SelectedEntityType() == EntityGroup && IsGroupInWorld(Sel().SelectedEntity());
}

void TriangulateSelectedGroup() {
    if (!SelectedGroupCanBeReplaced())
        return;
    const int32_t copy = QOR_group_create_copy_made_of_triangles(Sel().SelectedEntity());
    if (copy == 0)
        return;
    NameCopy(copy, GetEntityName(Sel().SelectedEntity()));
    // The copy comes into the world beside the old group.
    const int32_t copies[] = {copy};
    Doc().AddGroups(copies, QOR_group_get_father_group(Sel().SelectedEntity()));
    ReplaceSelectedGroup(copy);
    GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
}

void ReplaceSelectedGroupByReducedCopy(int32_t copy) {
    // The old group still bears its name, so the copy of Box is Box01 or the next free one.
    NameCopy(copy, GetNewGrpNameFrmGivenStr(GetEntityName(Sel().SelectedEntity())));
    const int32_t copies[] = {copy};
    Doc().AddGroups(copies, QOR_group_get_father_group(copy));
    CommitGroupReplacement(ReplacedGroupOf(Sel().SelectedEntity()), copy);
}

void ReplaceSelectedGroup(int32_t copy) {
    CommitGroupReplacement(ReplacedGroupOf(Sel().SelectedEntity()), copy);
}
