#pragma once

#include "selection/SelectionHost.h"

#include <QString>

// Stand-ins for marking an entity's node in its scene tree: the tree's selected node, bold and
// scrolled into view; or unmarked and collapsed.
void SceneTree_HighlightNode(SceneTree tree, const QString& key);
void SceneTree_DeHighlightNode(SceneTree tree, const QString& key);
