#include "undo/ActionChangeFatherGrp.h"

#include "engine/Qor.h"
#include "scene/BoundingBox.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/Document.h"
#include "scene/SceneTreeNodes.h"
#include "scene/SelectionState.h"

#include <algorithm>

namespace {

// Puts father's groups back in order: from the first place where they differ, each group of
// order still under father goes last again, in turn. The groups moved, in their new order.
std::vector<int32_t> RestoreOrder(int32_t father, const std::vector<int32_t>& order) {
    const std::vector<int32_t> current = ChildGroups(father);
    size_t same = 0;
    while (same < order.size() && same < current.size() && order[same] == current[same])
        ++same;
    std::vector<int32_t> moved;
    if (same == order.size())
        return moved;
    for (size_t i = same; i < order.size(); ++i) {
        const int32_t group = order[i];
        if (QOR_group_get_father_group(group) != father)
            continue;
        // A group hung under its own father stays where it is: it goes last by a round trip.
        QOR_group_set_father_group(group, 0);
        QOR_group_set_father_group(group, father);
        moved.push_back(group);
    }
    return moved;
}

} // namespace

std::vector<int32_t> ChildGroups(int32_t father) {
    std::vector<int32_t> children;
    for (int32_t g = QOR_group_get_first_included_group(father); g != 0;
         g = QOR_group_get_next_included_group(father, g))
        if (QOR_group_get_father_group(g) == father)
            children.push_back(g);
    return children;
}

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
    MoveChildrenUnder(oldFather_, oldOrder_);
}

void ActionChangeFatherGrp::Redo() {
    MoveChildrenUnder(newFather_, {});
}

void ActionChangeFatherGrp::MoveChildrenUnder(int32_t father, const std::vector<int32_t>& order) const {
    SceneTreeNodes& tree = RequireSceneTreeNodes();
    // Nodes taken out and put back keep their pictures: the picture is the group's hidden mark.
    for (const int32_t child : children_) {
        QOR_group_set_father_group(child, father);
        const QString key = TreeNodeKey(EntityGroup, child);
        const QString image = tree.NodeImage(key);
        tree.RemoveNode(key);
        if (father == Doc().RootGroup) {
            const QString name = GetEntityName(child);
            tree.AddNode(QString(), key, name, image);
            tree.PopulateGroupsBelow(child, name);
        }
    }
    const std::vector<int32_t> reordered = RestoreOrder(father, order);
    if (father == Doc().RootGroup) {
        // The top-level nodes follow the groups' order, each with its text and picture; a group
        // without a node keeps none.
        for (const int32_t group : reordered) {
            const QString key = TreeNodeKey(EntityGroup, group);
            if (!tree.HasNode(key))
                continue;
            const QString text = tree.NodeText(key);
            const QString image = tree.NodeImage(key);
            tree.RemoveNode(key);
            tree.AddNode(QString(), key, text, image);
            tree.PopulateGroupsBelow(group, text);
        }
    }
    if (father != Doc().RootGroup) {
        // The father's node is rebuilt in its place, with the children below it.
        const QString key = TreeNodeKey(EntityGroup, father);
        const QString text = tree.NodeText(key);
        const QString image = tree.NodeImage(key);
        tree.RemoveNode(key);
        const int32_t grandFather = QOR_group_get_father_group(father);
        tree.AddNode(grandFather == Doc().RootGroup ? QString() : TreeNodeKey(EntityGroup, grandFather), key, text,
                     image);
        tree.PopulateGroupsBelow(father, text);
    }
    Doc().SelectedEntity = (selectFirstChild_ == 0 || children_.empty()) ? newFather_ : children_.front();
    tree.SelectNode(TreeNodeKey(EntityGroup, Doc().SelectedEntity));
    if (Doc().SelBoundingBox)
        Doc().SelBoundingBox->Initialize(Doc().SelectedEntity);
}
