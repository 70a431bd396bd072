/*
 * Keeps no table of hidden entities: the picture on an entity's scene-tree node is itself the
 * record, read by comparing picture names and, for groups, written by setting the picture.
 */
#include "entities/HiddenEntities.h"

#include "scene/EntityType.h"
#include "scene/SceneTreeNodes.h"

namespace {

bool ShowsPicture(int32_t kind, int32_t handle, const QString& picture) {
    const SceneTreeNodes* nodes = GetSceneTreeNodes();
    const QString key = TreeNodeKey(kind, handle);
    // HasNode is asked first, so NodeImage is reached only for a key the trees know.
    return nodes && nodes->HasNode(key) && nodes->NodeImage(key) == picture;
}

} // namespace

bool IsGrpHidden(int32_t group) {
    return ShowsPicture(EntityGroup, group, QStringLiteral("Group Invisible"));
}

bool IsCamHidden(int32_t cam) {
    return ShowsPicture(EntityCamera, cam, QStringLiteral("Cam Invisible"));
}

bool IsLightHidden(int32_t light) {
    return ShowsPicture(EntityLight, light, QStringLiteral("Light Invisible"));
}

void GroupHide(int32_t group) {
    if (SceneTreeNodes* nodes = GetSceneTreeNodes())
        nodes->SetNodeImage(TreeNodeKey(EntityGroup, group), QStringLiteral("Group Invisible"));
}
