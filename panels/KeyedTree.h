#pragma once

#include "app/Notifier.h"

#include <QHash>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QTreeWidget>
#include <cstdint>
#include <functional>
#include <vector>

class SceneTreeNodes;
enum class NodeTree : int32_t;

// A tree view whose nodes are found by key, as the scene trees' callers expect: each node has a
// key unique in its tree, a text and a picture of the workspace image list (imgLstWorkSpace). A
// look-up by key takes constant time. Adding a node whose key is taken raises "Key is not unique
// in collection" (35602); a key or a parent key that no node has raises "Element not found"
// (35601).
//
// The tree hands on its events as the scene trees handle them, each trapped and reported under
// "<tree name>_<event>": a label edit confirmed (AfterLabelEdit, which may cancel it or change the
// text the label keeps), a left-button click on a node (NodeClick), a folder collapsed or
// expanded, mouse buttons going down and up (1 left, 2 right, 4 middle) and keys going down and
// up (Windows virtual-key codes). The scene trees' pop-up menus act on the tree's selected node,
// so a right-button press on a node first makes it the selected node and selects it as a left
// click would (SelectForMenu): the menu then acts on the node under the pointer and the
// selection shows it. A right-button press away from every node selects nothing and its release
// is not handed on, so no menu opens for a node the user did not point at. Labels are edited
// only when the program asks (StartLabelEdit).
//
// A scene tree (MirrorSceneTree) shows one of the world document's trees (scene/SceneTreeNodes):
// it follows the scene hub's tree notices, and its own label edits and folder pictures go to the
// document's nodes, which it then shows like any other change.
class KeyedTree : public QTreeWidget {
    Q_OBJECT
public:
    KeyedTree(const QString& name, QWidget* parent = nullptr);
    ~KeyedTree() override;

    // Adds a node as the last child of parentKey's node, or at the top level when parentKey is
    // empty.
    QTreeWidgetItem* AddNode(const QString& parentKey, const QString& key, const QString& text,
                             const QString& image);
    // The node of key; Node raises when there is none, FindNode gives null.
    QTreeWidgetItem* Node(const QString& key) const;
    QTreeWidgetItem* FindNode(const QString& key) const { return nodes_.value(key, nullptr); }
    bool HasNode(const QString& key) const { return nodes_.contains(key); }
    // Removes the node and its whole subtree.
    void RemoveNode(const QString& key);
    void RemoveAllNodes();
    int32_t NodeCount() const { return static_cast<int32_t>(nodes_.size()); }

    static QString KeyOf(const QTreeWidgetItem* node);
    static QString ImageOf(const QTreeWidgetItem* node);
    // Gives the node the picture of that key; an unknown picture key raises 35601.
    static void SetImage(QTreeWidgetItem* node, const QString& image);

    // The selected node, null when none; its key, "" when none.
    QTreeWidgetItem* SelectedNode() const { return currentItem(); }
    QString SelectedKey() const { return KeyOf(currentItem()); }
    // Opens the selected node's label for editing; nothing when no node is selected.
    void StartLabelEdit();

    // The selection's mark: the node becomes the selected node, bold, with its ancestors
    // expanded and scrolled into view; or it loses the bold face, is collapsed and is no longer
    // the selected node.
    void HighlightNode(const QString& key);
    void DeHighlightNode(const QString& key);

    // The label edit's end, as the editor hands it on: runs AfterLabelEdit and keeps the text it
    // leaves, unless it cancels or fails.
    void CommitLabelEdit(QTreeWidgetItem* node, const QString& text);
    QTreeWidgetItem* NodeOfIndex(const QModelIndex& index) const { return itemFromIndex(index); }
    // Scrolls the node of key into view, selects it and gives the tree the focus; an unknown key
    // raises "Element not found".
    void ShowAndSelect(const QString& key);

protected:
    // Shows the current document's tree from now on, as it is and as it changes; for the
    // constructors of the scene trees.
    void MirrorSceneTree(NodeTree tree);
    // A node's text or picture as the user changed it: in the document's node when this tree
    // mirrors one, else in the node itself.
    void SetNodeText(QTreeWidgetItem* node, const QString& text);
    void SetNodeImage(QTreeWidgetItem* node, const QString& image);

    virtual void AfterLabelEdit(QTreeWidgetItem* node, bool& cancel, QString& newString) {}
    virtual void NodeClick(QTreeWidgetItem* node) {}
    virtual void Collapse(QTreeWidgetItem* node) {}
    virtual void Expand(QTreeWidgetItem* node) {}
    virtual void MouseDown(int16_t button) {}
    virtual void MouseUp(int16_t button, const QPoint& globalPos) {}
    virtual void KeyDown(int32_t keyCode) {}
    virtual void KeyUp(int32_t keyCode) {}
    // A right-button press on node, which has just become the selected node: selects it as a
    // left click does (NodeClick).
    virtual void SelectForMenu(QTreeWidgetItem* node) { NodeClick(node); }

    // For fills that build a subtree before it enters the tree: a node in no tree yet whose key
    // is taken already (Detached), given to a parent node or to the top level by the caller.
    QTreeWidgetItem* NewDetachedNode(const QString& key, const QString& text, const QString& image);

    // Runs an event handler: a failure is reported under "<name>_<event>".
    void Handle(const char* event, const std::function<void()>& handler);

    // Shows the main window's pop-up menu of that name at the mouse position and returns once
    // the chosen command has run; nothing when the window has no such menu.
    void PopUpMenu(const char* name, const QPoint& globalPos);

    // A confirmed label's rename of the entity of node (kind as the rename record names it, the
    // handle from the node's key): the node shows name, the engine takes it, an undo entry
    // (action code 27) records the names before and after, and the scene hub tells the name
    // boxes.
    void RenameNodeEntity(QTreeWidgetItem* node, int32_t kind, const QString& name);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void Forget(QTreeWidgetItem* node);
    // The mirrored tree's nodes of the current document, when this tree mirrors one and key
    // belongs to it; else null.
    const SceneTreeNodes* MirroredNodes(const QString& key) const;
    // A detached copy of the document's node of key with its subtree.
    QTreeWidgetItem* CopyOfSubtree(const SceneTreeNodes& nodes, const QString& key);
    void Refill();

    NodeTree tree_{};
    // The hub's tree notices this tree follows; none while it mirrors no document tree.
    std::vector<Connection> mirror_;
    // The keys of expanded nodes that left the tree with their subtree: made again, as a moved
    // group's node is, they open again. Emptied with the tree.
    QSet<QString> keptExpanded_;

    QHash<QString, QTreeWidgetItem*> nodes_;
    // Whether the last right-button press landed on a node.
    bool rightPressOnNode_ = false;
};
