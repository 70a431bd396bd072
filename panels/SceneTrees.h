#pragma once

#include "selection/SelectionHost.h"

#include <QString>

// Stand-ins for marking an entity's node in its scene tree: the tree's selected node, bold and
// scrolled into view; or unmarked and collapsed.
void SceneTree_HighlightNode(SceneTree tree, const QString& key);
void SceneTree_DeHighlightNode(SceneTree tree, const QString& key);
// Stand-in for scrolling to the node with that key, focusing its tree and selecting the node.
void SceneTree_ShowAndSelectNode(SceneTree tree, const QString& key);
