#pragma once

#include <cstdint>

// The selection's marks in the scene trees, told through the scene hub (EntityDeselected,
// EntitySelected) for the entities the trees list: kinds 1 to 5, but not the root group. Kinds 0
// (none) and 6 (multiple) have no node; any other kind is an invalid argument.
void treeViewHighlightNode(int32_t handle, int32_t kind);
void treeViewDeHighlightNode(int32_t handle, int32_t kind);
// Moves the mark from the node of the selection the last change left to the current one's.
void treeViewHighlightCurrentSelectedAndDeHighlightPrevSelected();
