#include "panels/WorkspaceTrees.h"

#include "engine/Qor.h"
#include "math/AppError.h"
#include "panels/KeyedTree.h"
#include "panels/trwCamTrackBK.h"
#include "panels/trwGroupView.h"
#include "panels/trwLight.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/SceneHub.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Tabs of the workspace that hold the trees.
constexpr int kGroupsTab = 0;
constexpr int kCamerasTab = 2;
constexpr int kLightsTab = 5;

// The tree goes to the top of the page, or into the page's frame named holder when it has one.
template <class Tree> Tree* PlaceOnPage(QTabWidget& tabs, int index, const char* holder = nullptr) {
    QWidget* page = tabs.widget(index);
    if (holder)
        if (auto* frame = page->findChild<QWidget*>(QLatin1String(holder)))
            page = frame;
    auto* layout = qobject_cast<QVBoxLayout*>(page->layout());
    if (!layout) {
        layout = new QVBoxLayout(page);
        layout->setContentsMargins(2, 2, 2, 2);
    }
    auto* tree = new Tree(page);
    layout->insertWidget(0, tree, 1);
    return tree;
}

} // namespace

WorkspaceTrees::WorkspaceTrees(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("WorkspaceTrees"));
    SetSceneTreeNodes(this);
    polygonGone_ = GetSceneHub().PolygonFakeDeleted.Connect([this](int32_t polygon) {
        goneNodeTexts_.erase(polygon);
        const QString key = TreeNodeKey(EntityPolygon, polygon);
        if (groups_ && HasNode(key)) {
            goneNodeTexts_.emplace(polygon, NodeText(key));
            RemoveNode(key);
        }
    });
    polygonBack_ = GetSceneHub().PolygonUnDeleted.Connect([this](int32_t) { PutBackPolygonNodes(); });
    entityDeselected_ = GetSceneHub().EntityDeselected.Connect([this](int32_t kind, int32_t handle) {
        const QString key = TreeNodeKey(kind, handle);
        if (GetSceneTreeNodes() == this && HasNode(key))
            DeHighlightNode(key);
    });
    entitySelected_ = GetSceneHub().EntitySelected.Connect([this](int32_t kind, int32_t handle) {
        const QString key = TreeNodeKey(kind, handle);
        if (GetSceneTreeNodes() == this && HasNode(key))
            HighlightNode(key);
    });
    entityLeft_ = GetSceneHub().EntityLeftWorld.Connect([this](int32_t kind, int32_t) {
        if (GetSceneTreeNodes() != this)
            return;
        if (kind == EntityGroup)
            SetCurrentNode(QString());
        else if (kind == EntityTrack)
            SetCurrentNode(QStringLiteral("TRACK"));
    });
    entityBack_ = GetSceneHub().EntityBackInWorld.Connect([this](int32_t kind, int32_t handle) {
        if (GetSceneTreeNodes() == this && (kind == EntityTrack || kind == EntityBackground))
            SetCurrentNode(TreeNodeKey(kind, handle));
    });
    groupAdded_ = GetSceneHub().GroupAddedAtTopLevel.Connect([this](int32_t group) {
        if (GetSceneTreeNodes() != this)
            return;
        const QString name = GetEntityName(group);
        if (!name.isEmpty())
            AddNode(QString(), TreeNodeKey(EntityGroup, group), name, QStringLiteral("Group"));
        PopulateGroupsBelow(group, name);
    });
    polygonRegrouped_ = GetSceneHub().PolygonRegrouped.Connect([this](int32_t polygon) {
        const QString key = TreeNodeKey(EntityPolygon, polygon);
        if (!groups_ || !HasNode(key))
            return;
        goneNodeTexts_[polygon] = NodeText(key);
        RemoveNode(key);
        PutBackPolygonNodes();
    });
}

WorkspaceTrees::~WorkspaceTrees() {
    if (GetSceneTreeNodes() == this)
        SetSceneTreeNodes(nullptr);
}

WorkspaceTrees* WorkspaceTrees::PlaceIn(QTabWidget& tabWorkspace) {
    auto* trees = new WorkspaceTrees(&tabWorkspace);
    trees->groups_ = PlaceOnPage<trwGroupView>(tabWorkspace, kGroupsTab);
    trees->cameras_ = PlaceOnPage<trwCamTrackBK>(tabWorkspace, kCamerasTab, "frmCamBKTrk");
    trees->lights_ = PlaceOnPage<trwLight>(tabWorkspace, kLightsTab);
    trees->cameras_->Reset();
    trees->lights_->Reset();
    return trees;
}

trwGroupView* WorkspaceTrees::GroupTree() const {
    return groups_;
}

trwCamTrackBK* WorkspaceTrees::CamTrackBKTree() const {
    return cameras_;
}

trwLight* WorkspaceTrees::LightTree() const {
    return lights_;
}

KeyedTree& WorkspaceTrees::TreeOf(const QString& key) const {
    KeyedTree* tree = nullptr;
    switch (TreeNodeKind(key)) {
    case EntityGroup:
    case EntityPolygon:
        tree = groups_;
        break;
    case EntityCamera:
    case EntityTrack:
    case EntityBackground:
        tree = cameras_;
        break;
    case EntityLight:
        tree = lights_;
        break;
    default:
        if (trwCamTrackBK::IsFolderKey(key))
            tree = cameras_;
        else if (key == QLatin1String("LIGHT"))
            tree = lights_;
        break;
    }
    if (!tree)
        throw AppError(errTreeKeyNotFound, QStringLiteral("Element not found"));
    return *tree;
}

void WorkspaceTrees::HighlightNode(const QString& key) {
    TreeOf(key).HighlightNode(key);
}

void WorkspaceTrees::DeHighlightNode(const QString& key) {
    TreeOf(key).DeHighlightNode(key);
}

void WorkspaceTrees::ShowAndSelectNode(const QString& key) {
    KeyedTree& tree = TreeOf(key);
    QTreeWidgetItem* node = tree.Node(key);
    tree.scrollToItem(node);
    tree.setFocus();
    tree.setCurrentItem(node);
}

void WorkspaceTrees::SetCurrentNode(const QString& key) {
    if (key.isEmpty()) {
        if (groups_)
            groups_->setCurrentItem(nullptr);
        return;
    }
    KeyedTree& tree = TreeOf(key);
    tree.setCurrentItem(tree.Node(key));
}

bool WorkspaceTrees::HasNode(const QString& key) const {
    const KeyedTree* tree = nullptr;
    try {
        tree = &TreeOf(key);
    } catch (const AppError&) {
        return false;
    }
    return tree->HasNode(key);
}

QString WorkspaceTrees::NodeText(const QString& key) const {
    return TreeOf(key).Node(key)->text(0);
}

void WorkspaceTrees::SetNodeText(const QString& key, const QString& text) {
    TreeOf(key).Node(key)->setText(0, text);
}

QString WorkspaceTrees::NodeImage(const QString& key) const {
    return KeyedTree::ImageOf(TreeOf(key).Node(key));
}

void WorkspaceTrees::SetNodeImage(const QString& key, const QString& image) {
    KeyedTree::SetImage(TreeOf(key).Node(key), image);
}

void WorkspaceTrees::AddNode(const QString& parentKey, const QString& key, const QString& text,
                             const QString& image) {
    TreeOf(key).AddNode(parentKey, key, text, image);
    if (TreeNodeKind(key) == EntityGroup)
        PutBackPolygonNodes();
}

void WorkspaceTrees::RemoveNode(const QString& key) {
    KeyedTree& tree = TreeOf(key);
    // The polygon nodes below a group's node go with it; their texts are kept for its next node.
    if (TreeNodeKind(key) == EntityGroup && tree.HasNode(key)) {
        std::vector<const QTreeWidgetItem*> open{tree.Node(key)};
        while (!open.empty()) {
            const QTreeWidgetItem* node = open.back();
            open.pop_back();
            for (int i = 0; i < node->childCount(); ++i)
                open.push_back(node->child(i));
            const QString child = KeyedTree::KeyOf(node);
            if (TreeNodeKind(child) == EntityPolygon)
                goneNodeTexts_[TreeNodeHandle(child)] = node->text(0);
        }
    }
    tree.RemoveNode(key);
}

void WorkspaceTrees::PutBackPolygonNodes() {
    if (!groups_)
        return;
    for (auto it = goneNodeTexts_.begin(); it != goneNodeTexts_.end();) {
        const int32_t polygon = it->first;
        // Only a polygon still in a shown group, and still of the name its node showed (its
        // handle may have gone to another polygon since).
        const bool alive = QOR_polygon_is_polygon(polygon, nullptr) != 0;
        const int32_t group =
            alive && QOR_polygon_is_disabled(polygon) == 0 ? QOR_polygon_get_group(polygon) : 0;
        const QString key = TreeNodeKey(EntityPolygon, polygon);
        const QString groupKey = TreeNodeKey(EntityGroup, group);
        if (!alive || (group != 0 && GetEntityName(polygon) != it->second)) {
            it = goneNodeTexts_.erase(it);
        } else if (group != 0 && HasNode(groupKey) && !HasNode(key)) {
            groups_->AddNode(groupKey, key, it->second, QStringLiteral("Pol"));
            it = goneNodeTexts_.erase(it);
        } else {
            ++it;
        }
    }
}

void WorkspaceTrees::PopulateGroupsBelow(int32_t father, const QString& fatherName) {
    if (!groups_)
        throw AppError(errTreeKeyNotFound, QStringLiteral("Element not found"));
    groups_->PopulateRecursive(father, fatherName);
    PutBackPolygonNodes();
}

std::vector<QString> WorkspaceTrees::ChildKeys(const QString& parentKey) const {
    std::vector<QString> keys;
    if (parentKey.isEmpty()) {
        if (groups_)
            for (int i = 0; i < groups_->topLevelItemCount(); ++i)
                keys.push_back(KeyedTree::KeyOf(groups_->topLevelItem(i)));
        return keys;
    }
    const QTreeWidgetItem* node = TreeOf(parentKey).Node(parentKey);
    for (int i = 0; i < node->childCount(); ++i)
        keys.push_back(KeyedTree::KeyOf(node->child(i)));
    return keys;
}

void WorkspaceTrees::SelectNode(const QString& key) {
    ShowAndSelectNode(key);
}

QString WorkspaceTrees::ParentKey(const QString& key) const {
    return KeyedTree::KeyOf(TreeOf(key).Node(key)->parent());
}

void WorkspaceTrees::ClearSelectedNode(const QString& key) {
    KeyedTree& tree = TreeOf(key);
    tree.setCurrentItem(nullptr);
    tree.clearSelection();
}
