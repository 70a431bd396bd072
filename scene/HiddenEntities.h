#pragma once

#include <cstdint>

// Hiding groups, cameras and lights. The one record of the hidden state is the picture of the
// entity's scene-tree node ("Group Invisible", "Cam Invisible", "Light Invisible"); beside it a
// hidden group is disabled in the engine and a hidden camera or light has its marker group
// disabled (a hidden light still lights the world). Tracks and backgrounds cannot be hidden.
//
// Every operation that sets a mark changes the node first and the engine second, so a missing
// node (an entity without one: the root group, an unnamed group, a deleted camera or light)
// raises the tree's failure before the engine changes. The operations over several entities stop
// at the first failure; those handled before keep their new state. A failure is passed on with
// the procedure's name added to its trace.

// Whether the entity's node shows the hidden picture. An entity without a node, and any entity
// while there are no scene trees, is not hidden: the viewports ask while they paint whatever is
// selected.
bool IsGrpHidden(int32_t group);
bool IsCamHidden(int32_t cam);
bool IsLightHidden(int32_t light);

// Marks the group's node hidden again, without calling the engine (the caller disabled the group
// already); a group without a node raises the tree's failure. Nothing while there are no scene
// trees.
void GroupHide(int32_t group);

// Hides (hide true) or shows one entity: its node's picture, then the engine.
void HideUnhideGroup(int32_t group, bool hide);
void HideUnhideCamera(int32_t camera, bool hide);
void HideUnhideLight(int32_t light, bool hide);
// The groups, then the cameras, then the lights of SelObjects; its tracks are left alone.
void HideUnhideMultiple(bool hide);

// Shows the fathers of group from the nearest upwards, up to and without the root group.
void UnhideGroupParents(int32_t group);
// Shows every group below group, depth first: each child, then its own subtree, before the next
// child. Group itself is not touched.
void UnhideGroupChilds(int32_t group);

// Every group below the root group (not the marker groups, nor a fake-deleted group and its
// sub-groups, which have no tree node), every camera and every light saved with the world, in
// the engine's order.
void HideUnhideAllGroups(bool hide);
void HideUnhideAllCamera(bool hide);
void HideUnhideAllLight(bool hide);
