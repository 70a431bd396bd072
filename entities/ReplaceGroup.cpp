#include "entities/ReplaceGroup.h"

#include "engine/Qor.h"
#include "entities/EntityHost.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/GroupNames.h"
#include "scene/SceneHub.h"
#include "scene/SceneTreeNodes.h"
#include "scene/SelectionState.h"
#include "undo/GroupReplacement.h"

namespace {

const QString kGroupImage = QStringLiteral("Group");

QString GroupKey(int32_t group) {
    return TreeNodeKey(EntityGroup, group);
}

// The copy takes name in the engine; returns the name the engine then holds.
QString NameCopy(int32_t copy, const QString& name) {
    QOR_group_set_name(copy, name.toLocal8Bit().constData());
    return GetEntityName(copy);
}

} // namespace

bool SelectedGroupCanBeReplaced() {
    if (Doc().SelectedEntityType != EntityGroup)
        return false;
    const SceneTreeNodes* tree = GetSceneTreeNodes();
    return tree && tree->HasNode(GroupKey(Doc().SelectedEntity));
}

void TriangulateSelectedGroup() {
    if (!SelectedGroupCanBeReplaced())
        return;
    const int32_t copy = QOR_group_create_copy_made_of_triangles(Doc().SelectedEntity);
    if (copy == 0)
        return;
    SceneTreeNodes& tree = RequireSceneTreeNodes();
    const QString oldKey = GroupKey(Doc().SelectedEntity);
    const QString name = NameCopy(copy, tree.NodeText(oldKey));
    tree.AddNode(tree.ParentKey(oldKey), GroupKey(copy), name, kGroupImage);
    ReplaceSelectedGroup(copy, name);
    GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
}

void ReplaceSelectedGroupByReducedCopy(int32_t copy) {
    // The old group still bears its name, so the copy of Box is Box01 or the next free one.
    const QString name = NameCopy(copy, GetNewGrpNameFrmGivenStr(GetEntityName(Doc().SelectedEntity)));
    AddGroupNodeBelowFather(copy, name, QOR_group_get_father_group(copy));
    CommitGroupReplacement(Doc().SelectedEntity, QOR_group_get_father_group(Doc().SelectedEntity), copy);
}

void ReplaceSelectedGroup(int32_t copy, const QString& name) {
    RequireSceneTreeNodes().PopulateGroupsBelow(copy, name);
    CommitGroupReplacement(Doc().SelectedEntity, QOR_group_get_father_group(Doc().SelectedEntity), copy);
}
