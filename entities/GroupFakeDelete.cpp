/*
 * Takes a group out of the world and puts it back by changing its father link, its disabled flag
 * and its tree node together. The father is overwritten with 0, so the caller must have read it
 * beforehand to pass it to UnDeleteGroup.
 */
#include "entities/GroupFakeDelete.h"

#include "engine/Qor.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/RootGroup.h"
#include "scene/SceneTreeNodes.h"

void FakeDeleteGroup(int32_t group) {
    QOR_group_set_father_group(group, 0);
    QOR_group_disable(group, 1);
    SceneTreeNodes& tree = RequireSceneTreeNodes();
    const QString key = TreeNodeKey(EntityGroup, group);
    // An unnamed group has no node.
    if (tree.HasNode(key))
        tree.RemoveNode(key);
    // Runs even when the group had no node to remove.
    tree.ClearSelectedNode(key);
}

void UnDeleteGroup(int32_t group, int32_t father) {
    QOR_group_set_father_group(group, father);
    QOR_group_disable(group, 0);
    const QString name = GetEntityName(group);
    SceneTreeNodes& tree = RequireSceneTreeNodes();
    tree.AddNode(father == RootGroup ? QString() : TreeNodeKey(EntityGroup, father),
                 TreeNodeKey(EntityGroup, group), name, QStringLiteral("Group"));
    // Comes after the group's own node is added, since these nodes go below it.
    tree.PopulateGroupsBelow(group, name);
}

void DeleteGroupPermanently(int32_t group) {
    QOR_group_delete_members(group);
}
