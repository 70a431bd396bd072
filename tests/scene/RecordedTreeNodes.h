/*
 * Gives a test an emptied set of scene-tree nodes to edit and read. The constructor clears the
 * group, camera and light trees, and after that the methods work on the shared nodes that
 * RequireSceneTreeNodes returns. An instance therefore holds no nodes itself: two instances see
 * the same trees, and making a second one clears what was added through the first.
 */
#pragma once

// The current document's scene-tree nodes for tests without windows: made empty (no folders
// either) for each test.
#include "scene/SceneTreeNodes.h"

#include <QString>
#include <vector>

class RecordedTreeNodes {
public:
    RecordedTreeNodes() {
        SceneTreeNodes& nodes = RequireSceneTreeNodes();
        nodes.ResetGroups();
        nodes.ResetCameras();
        nodes.ResetLights();
        // The top folders of these two trees are nodes as well and are removed by key, since the
        // resets may leave them standing.
        for (const NodeTree tree : {NodeTree::Cameras, NodeTree::Lights}) {
            // The keys are copied first, because each removal changes the list they come from.
            const std::vector<QString> folders = nodes.TopKeys(tree);
            for (const QString& folder : folders)
                nodes.RemoveNode(folder);
        }
    }

    static SceneTreeNodes& Nodes() { return RequireSceneTreeNodes(); }
    bool HasNode(const QString& key) const { return Nodes().HasNode(key); }
    QString NodeText(const QString& key) const { return Nodes().NodeText(key); }
    QString NodeImage(const QString& key) const { return Nodes().NodeImage(key); }
    void SetNodeImage(const QString& key, const QString& image) { Nodes().SetNodeImage(key, image); }
    QString ParentKey(const QString& key) const { return Nodes().ParentKey(key); }
    std::vector<QString> ChildKeys(const QString& key) const { return Nodes().ChildKeys(key); }
    void AddNode(const QString& parentKey, const QString& key, const QString& text, const QString& image) {
        Nodes().AddNode(parentKey, key, text, image);
    }
    void RemoveNode(const QString& key) { Nodes().RemoveNode(key); }
    void PopulateGroupsBelow(int32_t father, const QString& fatherName) {
        Nodes().PopulateGroupsBelow(father, fatherName);
    }
    // The node's text, picture and parent's key; "" when there is no such node.
    QString Text(const QString& key) const { return HasNode(key) ? NodeText(key) : QString(); }
    QString Image(const QString& key) const { return HasNode(key) ? NodeImage(key) : QString(); }
    QString Parent(const QString& key) const { return HasNode(key) ? ParentKey(key) : QString(); }
    // Whether no tree has a node.
    bool IsEmpty() const {
        // A folder counts as a node, so a tree that holds only its folder is not empty.
        for (const NodeTree tree : {NodeTree::Groups, NodeTree::Cameras, NodeTree::Lights})
            if (!Nodes().TopKeys(tree).empty())
                return false;
        return true;
    }
};
