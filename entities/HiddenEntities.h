#pragma once

#include <cstdint>

// Whether the user hid a group, camera or light: its scene-tree node shows the hidden picture
// ("Group Invisible", "Cam Invisible", "Light Invisible"). An entity without a node, and any
// entity while there are no scene trees, is not hidden.
bool IsGrpHidden(int32_t group);
bool IsCamHidden(int32_t cam);
bool IsLightHidden(int32_t light);

// Marks the group's node hidden again, without calling the engine; a group without a node raises
// the tree's failure. Nothing while there are no scene trees.
void GroupHide(int32_t group);
