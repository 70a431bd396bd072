#include "undo/ActionChangeFatherGrp.h"

#include "engine/Qor.h"
#include "scene/BoundingBox.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/RootGroup.h"
#include "scene/SceneTreeNodes.h"
#include "scene/SelectionState.h"

#include <algorithm>

void ActionChangeFatherGrp::SetParentGrps(int32_t oldFather, int32_t newFather, int32_t selectFirstChild) {
    oldFather_ = oldFather;
    newFather_ = newFather;
    selectFirstChild_ = selectFirstChild;
}

void ActionChangeFatherGrp::SetChildGrps(std::span<const int32_t> children, int32_t count) {
    const size_t n = std::min(children.size(), static_cast<size_t>(std::max(count, 0)));
    children_.assign(children.begin(), children.begin() + static_cast<std::ptrdiff_t>(n));
}

void ActionChangeFatherGrp::Undo() {
    MoveChildrenUnder(oldFather_);
}

void ActionChangeFatherGrp::Redo() {
    MoveChildrenUnder(newFather_);
}

void ActionChangeFatherGrp::MoveChildrenUnder(int32_t father) const {
    SceneTreeNodes& tree = RequireSceneTreeNodes();
    // Nodes taken out and put back keep their pictures: the picture is the group's hidden mark.
    for (const int32_t child : children_) {
        QOR_group_set_father_group(child, father);
        const QString key = TreeNodeKey(EntityGroup, child);
        const QString image = tree.NodeImage(key);
        tree.RemoveNode(key);
        if (father == RootGroup) {
            const QString name = GetEntityName(child);
            tree.AddNode(QString(), key, name, image);
            tree.PopulateGroupsBelow(child, name);
        }
    }
    if (father != RootGroup) {
        // The father's node is rebuilt in its place, with the children below it.
        const QString key = TreeNodeKey(EntityGroup, father);
        const QString text = tree.NodeText(key);
        const QString image = tree.NodeImage(key);
        tree.RemoveNode(key);
        const int32_t grandFather = QOR_group_get_father_group(father);
        tree.AddNode(grandFather == RootGroup ? QString() : TreeNodeKey(EntityGroup, grandFather), key, text,
                     image);
        tree.PopulateGroupsBelow(father, text);
    }
    SelectedEntity = (selectFirstChild_ == 0 || children_.empty()) ? newFather_ : children_.front();
    tree.SelectNode(TreeNodeKey(EntityGroup, SelectedEntity));
    if (SelBoundingBox)
        SelBoundingBox->Initialize(SelectedEntity);
}
