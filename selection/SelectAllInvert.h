#pragma once

#include <cstdint>
#include <vector>

// The Edit menu's Select All and Select Invert. They act on the points or the polygons of the
// selected group in the point and polygon edit modes (on the Edit Group tab), and on the world's
// objects otherwise: the groups at the group tree's top level, and the cameras and lights whose
// save flag is exactly 1, none of them hidden; a group the tree does not list (a plug-in's group
// it never listed), tracks, backgrounds and the viewport cameras never.
// Point and polygon selections record an entry (codes 21, 19) every time; an object selection goes through
// the selection dispatcher and records an entry only when it changed. All viewports are
// repainted.
void mnuSelectAll_Click();
void mnuSelectInvert_Click();

// The eligible objects in the order Select All adds them: groups in the order their tree lists
// them, then cameras, then lights, each in the engine's order.
std::vector<int32_t> EligibleGroups();
std::vector<int32_t> EligibleCameras();
std::vector<int32_t> EligibleLights();
