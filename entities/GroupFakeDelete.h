#pragma once

#include <cstdint>

// A group taken out of the world while an undo record can still bring it back: its father
// becomes 0 (out of the saved world), it is disabled (not drawn) and its node leaves the group
// tree, which is left with no selected node. Nothing else: the selection, panels and viewports
// are the caller's.
void FakeDeleteGroup(int32_t group);
// Brings it back under father: enabled, its node added again (at the top level for the root
// group, else below the father's node) with the nodes of its sub groups.
void UnDeleteGroup(int32_t group, int32_t father);
// Deletes the group from the engine for good.
void DeleteGroupPermanently(int32_t group);
