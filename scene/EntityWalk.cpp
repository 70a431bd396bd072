#include "scene/EntityWalk.h"

#include "engine/Qor.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"

#include <unordered_set>

EntityWalk WalkOf(int32_t kind) {
    switch (kind) {
    case EntityGroup:
        return {QOR_group_get_first_group, QOR_group_get_next};
    case EntityCamera:
        return {QOR_camera_get_first_camera, QOR_camera_get_next_camera};
    case EntityLight:
        return {QOR_light_get_first_light, QOR_light_get_next_light};
    case EntityTrack:
        return {QOR_track_get_first_track, QOR_track_get_next};
    case EntityBackground:
        return {QOR_background_get_first_background, QOR_background_get_next};
    default:
        return {};
    }
}

std::vector<int32_t> EntitiesOf(int32_t kind) {
    std::vector<int32_t> found;
    ForEachEntity(kind, [&found](int32_t h) { found.push_back(h); });
    return found;
}

SubGroupLists SubGroupsByFather() {
    SubGroupLists lists;
    ForEachEntity(EntityGroup, [&lists](int32_t g) { lists[QOR_group_get_father_group(g)].push_back(g); });
    return lists;
}

std::vector<int32_t> SubGroupsOf(int32_t father) {
    std::vector<int32_t> found;
    ForEachEntity(EntityGroup, [&](int32_t g) {
        if (QOR_group_get_father_group(g) == father)
            found.push_back(g);
    });
    return found;
}

std::vector<int32_t> TopLevelGroups(int32_t root) {
    std::vector<int32_t> found;
    if (root == 0)
        return found;
    // A father comes before its groups, so its name is known by then.
    std::unordered_set<int32_t> unnamed;
    WalkGroupsBelow(root, SubGroupsByFather(), [&](int32_t group, int32_t father) {
        if (GetEntityName(group).isEmpty())
            unnamed.insert(group);
        if (father == root || unnamed.contains(father))
            found.push_back(group);
    });
    return found;
}

std::vector<int32_t> EntitiesInWorld(int32_t kind) {
    std::vector<int32_t> found;
    ForEachEntity(kind, [&](int32_t handle) {
        if (IsInWorld(kind, handle))
            found.push_back(handle);
    });
    return found;
}

std::vector<int32_t> ListedInWorld(int32_t kind) {
    if (!CurrentDocument())
        return {};
    if (kind == EntityGroup)
        return TopLevelGroups(Doc().RootGroup);
    return EntitiesInWorld(kind);
}
