/*
 * Turns the engine's first and next functions into lists of handles by entity kind. WalkOf picks
 * the pair for a kind, ForEachEntity follows it until a 0 handle, and the list functions collect
 * from that walk, with or without a filter. The lists are copies, so they do not follow later
 * changes in the engine.
 */
#include "scene/EntityWalk.h"

#include "engine/Qor.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"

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
        // The null pointers make ForEachEntity return without a visit, so an unknown kind yields
        // an empty list.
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
    // Groups whose father is 0 gather under key 0, and a father without groups gets no entry.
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

std::vector<int32_t> EntitiesInWorld(int32_t kind) {
    std::vector<int32_t> found;
    ForEachEntity(kind, [&](int32_t handle) {
        if (IsInWorld(kind, handle))
            found.push_back(handle);
    });
    return found;
}
