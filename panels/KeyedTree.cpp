/*
 * Keeps a Qt tree and a hash from key to item in step, so a node is found without walking the
 * tree. An item enters the hash in NewDetachedNode, before it hangs in the tree, and its key must
 * leave the hash whenever the item is deleted. Mouse, key and label events run the virtual
 * handlers inside a catch that reports failures. In a mirroring tree, changes go round through the
 * document: SetNodeText and SetNodeImage write to its nodes, and the hub's notices bring the
 * result back to the items.
 */
#include "panels/KeyedTree.h"

#include "app/AsyncKeyState.h"
#include "app/ErrorHandling.h"
#include "math/AppError.h"
#include "panels/imgLstWorkSpace.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/SceneHub.h"
#include "scene/SceneTreeNodes.h"
#include "undo/ActionRenameEntity.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "viewport/ViewportMouseRules.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <algorithm>
#include <vector>

namespace {

const QString kForm = QStringLiteral("Form1");
constexpr int kKeyRole = Qt::UserRole;

// Calls f for node and every node below it, with a stack of its own (hierarchies may be deep).
template <class F> void EachInSubtree(QTreeWidgetItem* node, F&& f) {
    // f runs on a node before its children are read, so f may change the node but must not delete
    // it. Siblings are visited last to first.
    std::vector<QTreeWidgetItem*> open{node};
    while (!open.empty()) {
        QTreeWidgetItem* n = open.back();
        open.pop_back();
        f(n);
        for (int i = 0; i < n->childCount(); ++i)
            open.push_back(n->child(i));
    }
}
// The picture's key is kept beside the icon, because an icon cannot tell which key it was made
// from; ImageOf reads it back.
constexpr int kImageRole = Qt::UserRole + 1;

[[noreturn]] void KeyNotFound() {
    throw AppError(errTreeKeyNotFound, QStringLiteral("Element not found"));
}

// Hands a confirmed label back to the tree instead of writing it into the node, so the tree's
// AfterLabelEdit decides what the label keeps.
class LabelEditDelegate : public QStyledItemDelegate {
public:
    explicit LabelEditDelegate(KeyedTree& tree) : QStyledItemDelegate(&tree), tree_(tree) {}

    // The model is left untouched here. An editor that is not a line edit, or an index without an
    // item, drops the edit.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        const auto* line = qobject_cast<QLineEdit*>(editor);
        if (QTreeWidgetItem* node = tree_.NodeOfIndex(index); line && node)
            tree_.CommitLabelEdit(node, line->text());
    }

private:
    KeyedTree& tree_;
};

} // namespace

KeyedTree::KeyedTree(const QString& name, QWidget* parent) : QTreeWidget(parent) {
    setObjectName(name);
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(imgLstWorkSpace::kSize, imgLstWorkSpace::kSize));
    // setItemDelegate takes no ownership; the delegate is freed with the tree because its
    // constructor makes the tree its parent.
    setItemDelegate(new LabelEditDelegate(*this));
    connect(this, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* node) { Handle("NodeClick", [&] { NodeClick(node); }); });
    connect(this, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* node) { Handle("Collapse", [&] { Collapse(node); }); });
    connect(this, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* node) { Handle("Expand", [&] { Expand(node); }); });
}

KeyedTree::~KeyedTree() = default;

QTreeWidgetItem* KeyedTree::NewDetachedNode(const QString& key, const QString& text, const QString& image) {
    // Tested before the item is created, so a duplicate key leaves nothing to free and the node
    // already registered stays as it was.
    if (nodes_.contains(key))
        throw AppError(errTreeKeyNotUnique, QStringLiteral("Key is not unique in collection"));
    auto* node = new QTreeWidgetItem(QStringList{text});
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    node->setData(0, kKeyRole, key);
    // An unknown picture key raises here. The key is not yet in nodes_, so deleting the item
    // leaves no stale pointer behind.
    try {
        SetImage(node, image);
    } catch (...) {
        delete node;
        throw;
    }
    nodes_.insert(key, node);
    return node;
}

QTreeWidgetItem* KeyedTree::AddNode(const QString& parentKey, const QString& key, const QString& text,
                                    const QString& image) {
    // The parent is looked up before the node is made: an unknown parent key then raises with
    // nothing registered under the new key.
    QTreeWidgetItem* parent = nullptr;
    if (!parentKey.isEmpty())
        parent = Node(parentKey);
    QTreeWidgetItem* node = NewDetachedNode(key, text, image);
    if (parent)
        parent->addChild(node);
    else
        addTopLevelItem(node);
    return node;
}

QTreeWidgetItem* KeyedTree::Node(const QString& key) const {
    QTreeWidgetItem* node = FindNode(key);
    if (!node)
        KeyNotFound();
    return node;
}

// Takes the keys of the whole subtree out of the hash. It must run while the items still exist,
// since it reads the keys from them.
void KeyedTree::Forget(QTreeWidgetItem* node) {
    nodes_.remove(KeyOf(node));
    for (int i = 0; i < node->childCount(); ++i)
        Forget(node->child(i));
}

void KeyedTree::RemoveNode(const QString& key) {
    QTreeWidgetItem* node = Node(key);
    Forget(node);
    // Deleting an item takes it out of its parent or the top level and deletes its children with
    // it.
    delete node;
}

void KeyedTree::RemoveAllNodes() {
    // clear() deletes the items, so the pointers in nodes_ must not be used until the hash is
    // emptied as well.
    clear();
    nodes_.clear();
}

QString KeyedTree::KeyOf(const QTreeWidgetItem* node) {
    return node ? node->data(0, kKeyRole).toString() : QString();
}

QString KeyedTree::ImageOf(const QTreeWidgetItem* node) {
    return node ? node->data(0, kImageRole).toString() : QString();
}

void KeyedTree::SetImage(QTreeWidgetItem* node, const QString& image) {
    // The picture is fetched first: if its key is unknown, the item keeps both its old icon and
    // its old picture key.
    node->setIcon(0, imgLstWorkSpace::Picture(image));
    node->setData(0, kImageRole, image);
}

void KeyedTree::StartLabelEdit() {
    if (QTreeWidgetItem* node = currentItem())
        editItem(node);
}

void KeyedTree::HighlightNode(const QString& key) {
    QTreeWidgetItem* node = Node(key);
    setCurrentItem(node);
    QFont font = node->font(0);
    font.setBold(true);
    node->setFont(0, font);
    // Ancestors are opened before scrolling, as a node inside a collapsed branch has no row to
    // scroll to.
    for (QTreeWidgetItem* up = node->parent(); up; up = up->parent())
        up->setExpanded(true);
    scrollToItem(node);
}

void KeyedTree::DeHighlightNode(const QString& key) {
    QTreeWidgetItem* node = Node(key);
    QFont font = node->font(0);
    font.setBold(false);
    node->setFont(0, font);
    node->setExpanded(false);
    // What is no longer selected shows no selection in its tree either.
    if (currentItem() == node)
        setCurrentItem(nullptr);
}

void KeyedTree::CommitLabelEdit(QTreeWidgetItem* node, const QString& text) {
    bool cancel = false;
    QString newString = text;
    bool failed = false;
    // Taken now because AfterLabelEdit may delete the node. Afterwards the node is looked up again
    // by this key and the old pointer is not used.
    const QString key = KeyOf(node);
    try {
        AfterLabelEdit(node, cancel, newString);
    } catch (...) {
        failed = true;
        TraceAndReportError(kForm, objectName() + QStringLiteral("_AfterLabelEdit"));
    }
    // A failed rename keeps whatever text the handler had reached. A group renamed to no name
    // has lost its node.
    if (!cancel && !failed && HasNode(key))
        SetNodeText(FindNode(key), newString);
}

// The catch keeps exceptions from passing through Qt's event dispatch, which does not support
// them. A tree named "tree" reports a failed click as "tree_NodeClick".
void KeyedTree::Handle(const char* event, const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        TraceAndReportError(kForm, objectName() + QLatin1Char('_') + QLatin1String(event));
    }
}

void KeyedTree::mousePressEvent(QMouseEvent* event) {
    const int16_t button = ViewportMouseRules::ButtonMask(event->button());
    // MouseDown runs before the press changes the selection, so a handler still sees the node
    // selected until then.
    Handle("MouseDown", [&] { MouseDown(button); });
    if (event->button() == Qt::RightButton) {
        // The menu that opens on the release acts on the selected node: make it the node under
        // the pointer, selected as a left click selects it. Qt's own handling is left out so that
        // a right press neither starts a drag nor a rubber band.
        QTreeWidgetItem* node = itemAt(event->position().toPoint());
        // Remembered for the release, which may come over another spot: what counts for the menu
        // is where the press landed.
        rightPressOnNode_ = node != nullptr;
        if (node) {
            setCurrentItem(node);
            Handle("NodeClick", [&] { SelectForMenu(node); });
        }
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void KeyedTree::mouseReleaseEvent(QMouseEvent* event) {
    const int16_t button = ViewportMouseRules::ButtonMask(event->button());
    const QPoint at = event->globalPosition().toPoint();
    // Qt's handling goes first: a left click emits itemClicked from here, so NodeClick has run by
    // the time MouseUp is called.
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton && !rightPressOnNode_)
        return;
    Handle("MouseUp", [&] { MouseUp(button, at); });
}

void KeyedTree::keyPressEvent(QKeyEvent* event) {
    const int32_t code = AsyncKeyState::VirtualKeyOf(*event);
    // Called before Qt acts on the key: on an arrow key, KeyDown still sees the node that the key
    // is about to leave.
    Handle("KeyDown", [&] { KeyDown(code); });
    QTreeWidget::keyPressEvent(event);
}

void KeyedTree::keyReleaseEvent(QKeyEvent* event) {
    const int32_t code = AsyncKeyState::VirtualKeyOf(*event);
    Handle("KeyUp", [&] { KeyUp(code); });
    QTreeWidget::keyReleaseEvent(event);
}

void KeyedTree::PopUpMenu(const char* name, const QPoint& globalPos) {
    if (QMenu* menu = window()->findChild<QMenu*>(QLatin1String(name)))
        menu->exec(globalPos);
}

void KeyedTree::RenameNodeEntity(QTreeWidgetItem* node, int32_t kind, const QString& name) {
    const int32_t handle = TreeNodeHandle(KeyOf(node));
    auto entry = NewUndoEntry(ActionCode::RenameEntity);
    // The previous name has to be read before Rename replaces it. The entry is pushed last, so a
    // rename that raises puts nothing on the undo stack.
    entry->Record<ActionRenameEntity>()->SetPrevName(GetEntityName(handle));
    Doc().Rename(kind, handle, name);
    entry->Record<ActionRenameEntity>()->SetEntityRenamed(kind, handle);
    entry->Record<ActionRenameEntity>()->SetNewName(name);
    PushUndoEntry(std::move(entry));
}

const SceneTreeNodes* KeyedTree::MirroredNodes(const QString& key) const {
    // The test of mirror_ comes first because tree_ holds a zero value, not a "none" mark, until
    // MirrorSceneTree sets it.
    NodeTree tree{};
    if (mirror_.empty() || !TreeOfKey(key, tree) || tree != tree_)
        return nullptr;
    return GetSceneTreeNodes();
}

void KeyedTree::MirrorSceneTree(NodeTree tree) {
    tree_ = tree;
    SceneHub& hub = GetSceneHub();
    mirror_.push_back(hub.TreeNodeAdded.Connect([this](const QString& key) {
        const SceneTreeNodes* nodes = MirroredNodes(key);
        // A child already copied along with its parent is skipped; making it twice would raise for
        // the duplicate key.
        if (!nodes || !nodes->HasNode(key) || HasNode(key))
            return;
        const QString parentKey = nodes->ParentKey(key);
        QTreeWidgetItem* parent = parentKey.isEmpty() ? nullptr : FindNode(parentKey);
        // The parent is not shown yet; this node comes with it when the parent's subtree is
        // copied.
        if (!parentKey.isEmpty() && !parent)
            return;
        // The node goes where the document's tree has it: before the next of its siblings shown.
        const std::vector<QString> siblings =
            parentKey.isEmpty() ? nodes->TopKeys(tree_) : nodes->ChildKeys(parentKey);
        // With document siblings A, B, C, D of which A and D are shown, adding B passes over C and
        // finds D, so B goes in at index 1. With no later sibling shown, the node goes last.
        QTreeWidgetItem* next = nullptr;
        for (auto it = std::find(siblings.begin(), siblings.end(), key); it != siblings.end() && !next; ++it)
            if (*it != key)
                next = FindNode(*it);
        QTreeWidgetItem* node = CopyOfSubtree(*nodes, key);
        if (parent)
            parent->insertChild(next ? parent->indexOfChild(next) : parent->childCount(), node);
        else
            insertTopLevelItem(next ? indexOfTopLevelItem(next) : topLevelItemCount(), node);
        // A node made again where it was or in another place, as a moved group's, opens as the
        // user left it.
        EachInSubtree(node, [this](QTreeWidgetItem* n) {
            // Done once the node is in the tree, as an item outside a view cannot be expanded.
            // remove() also uses the key up, so a kept state is applied once.
            if (keptExpanded_.remove(KeyOf(n)))
                n->setExpanded(true);
        });
    }));
    mirror_.push_back(hub.TreeNodeRemoved.Connect([this](const QString& key) {
        // Unlike the other notices, this one does not ask whether the document has the node, which
        // may be gone from there already.
        if (!MirroredNodes(key) || !HasNode(key))
            return;
        QTreeWidgetItem* node = Node(key);
        // The open state must be collected before RemoveNode, which deletes the items that hold
        // it.
        EachInSubtree(node, [this](QTreeWidgetItem* n) {
            if (n->isExpanded())
                keptExpanded_.insert(KeyOf(n));
        });
        RemoveNode(key);
    }));
    mirror_.push_back(hub.TreeNodeChanged.Connect([this](const QString& key) {
        const SceneTreeNodes* nodes = MirroredNodes(key);
        QTreeWidgetItem* node = FindNode(key);
        if (!nodes || !node || !nodes->HasNode(key))
            return;
        // Written straight to the item: SetNodeText would send the text back to the document this
        // notice came from.
        node->setText(0, nodes->NodeText(key));
        SetImage(node, nodes->NodeImage(key));
    }));
    mirror_.push_back(hub.TreeRefilled.Connect([this](NodeTree refilled) {
        if (refilled == tree_) {
            // Forgotten first, so that nodes of the new content do not open because an earlier
            // node had the same key.
            keptExpanded_.clear();
            Refill();
        }
    }));
    // The notices tell later changes only; what the document holds already is filled in here.
    Refill();
}

// The keys are registered as the copy grows, so none of the subtree's keys may be in this tree
// yet; a taken one raises.
QTreeWidgetItem* KeyedTree::CopyOfSubtree(const SceneTreeNodes& nodes, const QString& key) {
    QTreeWidgetItem* top = NewDetachedNode(key, nodes.NodeText(key), nodes.NodeImage(key));
    // Each node's children are copied below its copy, level by level.
    std::vector<std::pair<QString, QTreeWidgetItem*>> open{{key, top}};
    while (!open.empty()) {
        // Copied out by value, since pop_back destroys the stack's element. The order of the stack
        // does not affect the result: each parent gets its children in one list, in document
        // order.
        const auto [parentKey, parent] = open.back();
        open.pop_back();
        QList<QTreeWidgetItem*> children;
        for (const QString& child : nodes.ChildKeys(parentKey)) {
            QTreeWidgetItem* node = NewDetachedNode(child, nodes.NodeText(child), nodes.NodeImage(child));
            children.append(node);
            open.emplace_back(child, node);
        }
        parent->addChildren(children);
    }
    return top;
}

void KeyedTree::Refill() {
    // The old items go first, as their keys would be refused as duplicates. Without document nodes
    // the tree then stays empty.
    RemoveAllNodes();
    const SceneTreeNodes* nodes = GetSceneTreeNodes();
    if (!nodes)
        return;
    QList<QTreeWidgetItem*> top;
    for (const QString& key : nodes->TopKeys(tree_))
        top.append(CopyOfSubtree(*nodes, key));
    addTopLevelItems(top);
}

void KeyedTree::ShowAndSelect(const QString& key) {
    // An unknown key raises here, before the scroll position, focus or selection has changed.
    QTreeWidgetItem* node = Node(key);
    scrollToItem(node);
    setFocus();
    setCurrentItem(node);
}

void KeyedTree::SetNodeText(QTreeWidgetItem* node, const QString& text) {
    const QString key = KeyOf(node);
    // The item itself is not touched in this branch; it changes when the document's notice
    // arrives. A null result from MirroredNodes ends the test before GetSceneTreeNodes is
    // dereferenced.
    if (MirroredNodes(key) && GetSceneTreeNodes()->HasNode(key))
        RequireSceneTreeNodes().SetNodeText(key, text);
    else
        node->setText(0, text);
}

void KeyedTree::SetNodeImage(QTreeWidgetItem* node, const QString& image) {
    const QString key = KeyOf(node);
    // Follows the same route as SetNodeText; a node that the document does not have gets its
    // picture directly.
    if (MirroredNodes(key) && GetSceneTreeNodes()->HasNode(key))
        RequireSceneTreeNodes().SetNodeImage(key, image);
    else
        SetImage(node, image);
}
