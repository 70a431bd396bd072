#include "panels/SceneTrees.h"

#include "panels/KeyedTree.h"
#include "panels/WorkspaceTrees.h"

namespace {

// The workspace's trees when they list key.
WorkspaceTrees* TreesWith(const QString& key) {
    WorkspaceTrees* trees = WorkspaceTrees::Instance();
    return trees && trees->HasNode(key) ? trees : nullptr;
}

} // namespace

// The tree argument only says which tree the caller means; the key names it already.
void SceneTree_HighlightNode(SceneTree, const QString& key) {
    if (WorkspaceTrees* trees = TreesWith(key))
        trees->HighlightNode(key);
}

void SceneTree_ShowAndSelectNode(SceneTree, const QString& key) {
    if (WorkspaceTrees* trees = TreesWith(key))
        trees->ShowAndSelectNode(key);
}
