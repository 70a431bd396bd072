#include "panels/SceneTrees.h"

void SceneTree_HighlightNode(SceneTree, const QString&) {}
void SceneTree_DeHighlightNode(SceneTree, const QString&) {}
void SceneTree_ShowAndSelectNode(SceneTree, const QString&) {}
