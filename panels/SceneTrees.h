#pragma once

#include "selection/SelectionHost.h"

#include <QString>

// The selection's mark on a workspace tree's node: the tree's selected node, bold and scrolled
// into view. A key no node has (an entity the trees do not list, such as an unsaved camera) or a
// window without trees marks nothing.
void SceneTree_HighlightNode(SceneTree tree, const QString& key);
// Scrolls to the node with that key, focuses its tree and selects the node.
void SceneTree_ShowAndSelectNode(SceneTree tree, const QString& key);
