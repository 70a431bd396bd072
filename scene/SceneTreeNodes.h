#pragma once

#include <QString>
#include <cstdint>
#include <vector>

// The nodes of the workspace panel's three scene trees, as the commands below the panel reach
// them. Every entity node is named by its key: the kind's prefix ("Group", "Pol", "Camera",
// "Track", "Background", "Light") followed by the engine handle as a signed decimal number; the
// folders of the camera and light trees are "CAMERA", "TRACK", "BACKGROUND" and "LIGHT". The key
// alone tells which tree holds the node, and each key is unique over the three trees.
//
// A node is hidden exactly when it shows a hidden picture ("Group Invisible", "Cam Invisible",
// "Light Invisible"); the hiding commands set and read those pictures here.

// The failures of a keyed tree, with the numbers callers of the old tree control recognise.
constexpr int32_t errTreeKeyNotFound = 35601;
constexpr int32_t errTreeKeyNotUnique = 35602;

// The key of an entity's node by its kind (EntityType 1 group, 2 camera, 3 track, 4 light,
// 5 background, 7 polygon); "" for any other kind.
QString TreeNodeKey(int32_t kind, int32_t handle);
// The kind a key names by its prefix (0 for a folder or an unknown key) and the handle written
// after the prefix (0 when that is no 32-bit number).
int32_t TreeNodeKind(const QString& key);
int32_t TreeNodeHandle(const QString& key);

// The three trees' nodes by key. A key that no node has raises errTreeKeyNotFound; adding a key
// that a node has already raises errTreeKeyNotUnique.
class SceneTreeNodes {
public:
    virtual ~SceneTreeNodes() = default;

    virtual bool HasNode(const QString& key) const = 0;
    virtual QString NodeText(const QString& key) const = 0;
    virtual void SetNodeText(const QString& key, const QString& text) = 0;
    // The key of the node's picture in the workspace image list.
    virtual QString NodeImage(const QString& key) const = 0;
    virtual void SetNodeImage(const QString& key, const QString& image) = 0;
    // Adds a node as the last child of parentKey's node, or at the top level of the key's tree
    // when parentKey is empty.
    virtual void AddNode(const QString& parentKey, const QString& key, const QString& text,
                         const QString& image) = 0;
    // Removes the node with its whole subtree.
    virtual void RemoveNode(const QString& key) = 0;
    // The group tree's nodes of every group below father (trwGroupView_PopulateRecursive): for a
    // command that has just added father's own node, named fatherName, and whose sub groups have
    // no nodes yet. The sub groups of an unnamed father go to the top level.
    virtual void PopulateGroupsBelow(int32_t father, const QString& fatherName) = 0;
    // The keys of the node's children in tree order; with an empty parentKey, the keys of the
    // group tree's top-level nodes (the groups directly below the root group).
    virtual std::vector<QString> ChildKeys(const QString& parentKey) const = 0;
    // The key of the node's parent ("" at the top level).
    virtual QString ParentKey(const QString& key) const = 0;
    // The node becomes its tree's selected node, scrolled into view and focused, without the
    // selection's mark. ClearSelectedNode leaves the tree that the key's prefix names with no
    // selected node (the key itself need not have a node).
    virtual void SelectNode(const QString& key) = 0;
    virtual void ClearSelectedNode(const QString& key) = 0;
};

// The trees the workspace panel registers while it lives; null while there are none.
void SetSceneTreeNodes(SceneTreeNodes* nodes);
SceneTreeNodes* GetSceneTreeNodes();
// The trees; an internal error when there are none.
SceneTreeNodes& RequireSceneTreeNodes();
