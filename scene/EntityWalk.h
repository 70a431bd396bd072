#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

// The engine's order of cameras, lights, tracks, backgrounds and groups: the order in which the
// engine walks each kind, which is the order a fresh fill of the scene trees lists them in (a
// group among the groups of its father). The walks read the engine as it is: an entity comes
// whether it is in the world or not, and the callers pick (IsInWorld in scene/EntityHelpers).

// The first and next functions of a kind's walk; both null for a kind the engine walks no list
// of.
struct EntityWalk {
    int32_t (*first)() = nullptr;
    int32_t (*next)(int32_t) = nullptr;
};
// The walk of every camera, light, track, background or group (EntityType kind).
EntityWalk WalkOf(int32_t kind);

// Visits every entity of kind in the engine's order.
template <class Visit> void ForEachEntity(int32_t kind, Visit&& visit) {
    const EntityWalk walk = WalkOf(kind);
    if (!walk.first)
        return;
    for (int32_t h = walk.first(); h != 0; h = walk.next(h))
        visit(h);
}

// Every entity of kind in the engine's order.
std::vector<int32_t> EntitiesOf(int32_t kind);

// The groups of each father, read with one walk: father -> its groups in the engine's order.
using SubGroupLists = std::unordered_map<int32_t, std::vector<int32_t>>;
SubGroupLists SubGroupsByFather();

// The groups whose father is father, in the engine's order.
std::vector<int32_t> SubGroupsOf(int32_t father);

// Visits every group below root as a fill of the group tree walks them, visit(group, father):
// each group before the groups below it, siblings in the engine's order (lists from
// SubGroupsByFather). The walk keeps a stack of its own, as hierarchies may be deep.
template <class Visit> void WalkGroupsBelow(int32_t root, const SubGroupLists& lists, Visit&& visit) {
    struct Level {
        int32_t father;
        const std::vector<int32_t>* groups;
        std::size_t next;
    };
    std::vector<Level> open;
    const auto descend = [&](int32_t group) {
        const auto it = lists.find(group);
        if (it != lists.end())
            open.push_back({group, &it->second, 0});
    };
    descend(root);
    while (!open.empty()) {
        Level& level = open.back();
        if (level.next >= level.groups->size()) {
            open.pop_back();
            continue;
        }
        const int32_t father = level.father;
        const int32_t group = (*level.groups)[level.next++];
        visit(group, father);
        descend(group);
    }
}

// Every entity of kind in the world (IsInWorld), in the engine's order.
std::vector<int32_t> EntitiesInWorld(int32_t kind);
