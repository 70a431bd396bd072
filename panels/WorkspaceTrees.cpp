/*
 * Keeps the marks and current nodes of three scene trees in step with the selection and the world.
 * PlaceIn builds the set and puts the trees on their tabs; from then on the scene hub's notices
 * drive it. A key made from an entity's kind and handle picks the tree through TreeOf, and the
 * marking methods act on that tree's node. The marked keys are remembered, so that MarkSelected
 * can later compare them with the selection and correct whatever the single notices left behind.
 * Only the set held as the instance answers notices.
 */
#include "panels/WorkspaceTrees.h"

#include "engine/Qor.h"
#include "math/AppError.h"
#include "panels/KeyedTree.h"
#include "panels/trwCamTrackBK.h"
#include "panels/trwGroupView.h"
#include "panels/trwLight.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/MultipleSelection.h"
#include "scene/SceneHub.h"
#include "scene/SceneTreeNodes.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Tabs of the workspace that hold the trees.
constexpr int kGroupsTab = 0;
constexpr int kCamerasTab = 2;
constexpr int kLightsTab = 5;
WorkspaceTrees* gInstance = nullptr;

// The keys of the nodes of the selection, or of its members: the nodes the trees mark.
QSet<QString> SelectedKeys(const Document& doc) {
    QSet<QString> selected;
    const auto add = [&](int32_t kind, int32_t handle) {
        // Handle 0 stands for no entity, and the document's root group is left out, so neither
        // ever yields a key, even as a member of a multiple selection.
        if (handle != 0 && !(kind == EntityGroup && handle == doc.RootGroup))
            selected.insert(TreeNodeKey(kind, handle));
    };
    switch (doc.Sel().SelectedEntityType()) {
    case EntityGroup:
    case EntityCamera:
    case EntityTrack:
    case EntityLight:
    case EntityBackground:
        add(doc.Sel().SelectedEntityType(), doc.Sel().SelectedEntity());
        break;
    case EntityMultiple:
        if (const MultipleSelection* set = &doc.Sel().SelObjects()) {
            // The set's members count from 1: with two groups the calls are GetGrp(1) and
            // GetGrp(2).
            for (int32_t i = 1; i <= set->NumOfGrps(); ++i)
                add(EntityGroup, set->GetGrp(i));
            for (int32_t i = 1; i <= set->NumOfCams(); ++i)
                add(EntityCamera, set->GetCam(i));
            for (int32_t i = 1; i <= set->NumOfLights(); ++i)
                add(EntityLight, set->GetLight(i));
            for (int32_t i = 1; i <= set->NumOfTracks(); ++i)
                add(EntityTrack, set->GetTrack(i));
        }
        break;
    default:
        break;
    }
    return selected;
}

// The tree goes to the top of the page, or into the page's frame named holder when it has one.
template <class Tree> Tree* PlaceOnPage(QTabWidget& tabs, int index, const char* holder = nullptr) {
    QWidget* page = tabs.widget(index);
    if (holder)
        if (auto* frame = page->findChild<QWidget*>(QLatin1String(holder)))
            page = frame;
    // A page must have either no layout or a QVBoxLayout: any other kind casts to null here, and
    // Qt does not install a second layout on a widget that already has one.
    auto* layout = qobject_cast<QVBoxLayout*>(page->layout());
    if (!layout) {
        layout = new QVBoxLayout(page);
        layout->setContentsMargins(2, 2, 2, 2);
    }
    auto* tree = new Tree(page);
    // Position 0 puts the tree above whatever the page already holds, and stretch 1 lets it take
    // the spare height.
    layout->insertWidget(0, tree, 1);
    return tree;
}

} // namespace

WorkspaceTrees::WorkspaceTrees(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("WorkspaceTrees"));
    // The first set made stays the instance; the handlers of a later one return without touching
    // its trees.
    if (!gInstance)
        gInstance = this;
    // The selection's marks and the current node of what leaves or comes back, while this is the
    // program's set of trees.
    entityDeselected_ = GetSceneHub().EntityDeselected.Connect([this](int32_t kind, int32_t handle) {
        const QString key = TreeNodeKey(kind, handle);
        if (gInstance == this && HasNode(key))
            DeHighlightNode(key);
    });
    entitySelected_ = GetSceneHub().EntitySelected.Connect([this](int32_t kind, int32_t handle) {
        const QString key = TreeNodeKey(kind, handle);
        if (gInstance == this && HasNode(key))
            HighlightNode(key);
    });
    entityLeft_ = GetSceneHub().EntityLeftWorld.Connect([this](int32_t kind, int32_t handle) {
        if (gInstance != this)
            return;
        // Any group that leaves clears the group tree's current node, selected or not. A track
        // always falls back to its folder, while other kinds do so only if the selection still
        // holds them: with a camera and a light selected together, the light leaving makes the
        // light folder current.
        if (kind == EntityGroup) {
            SetCurrentNode(QString());
        } else if (const Document* doc = CurrentDocument();
                   kind == EntityTrack || (doc && SelectedKeys(*doc).contains(TreeNodeKey(kind, handle)))) {
            // No neighbour of the node that went stands for the selection: its folder does.
            SetCurrentNode(TreeFolderKey(kind));
        }
    });
    selectionChanged_ = GetSceneHub().SelectionChanged.Connect([this] {
        if (gInstance == this)
            MarkSelected();
    });
    entityBack_ = GetSceneHub().EntityBackInWorld.Connect([this](int32_t kind, int32_t handle) {
        if (gInstance == this && (kind == EntityTrack || kind == EntityBackground))
            SetCurrentNode(TreeNodeKey(kind, handle));
    });
}

WorkspaceTrees::~WorkspaceTrees() {
    // A set that never became the instance must not clear the pointer to the one that did.
    if (gInstance == this)
        gInstance = nullptr;
}

WorkspaceTrees* WorkspaceTrees::Instance() {
    return gInstance;
}

WorkspaceTrees* WorkspaceTrees::PlaceIn(QTabWidget& tabWorkspace) {
    // The tabs are the parent, so Qt deletes the set together with them.
    auto* trees = new WorkspaceTrees(&tabWorkspace);
    trees->groups_ = PlaceOnPage<trwGroupView>(tabWorkspace, kGroupsTab);
    trees->cameras_ = PlaceOnPage<trwCamTrackBK>(tabWorkspace, kCamerasTab, "frmCamBKTrk");
    trees->lights_ = PlaceOnPage<trwLight>(tabWorkspace, kLightsTab);
    // A world not yet opened shows the folders alone.
    if (SceneTreeNodes* nodes = GetSceneTreeNodes()) {
        nodes->ResetCameras();
        nodes->ResetLights();
    }
    return trees;
}

// A key that names no tree and a tree that is not placed or already destroyed, whose QPointer is
// then null, end in the same error.
KeyedTree& WorkspaceTrees::TreeOf(const QString& key) const {
    KeyedTree* tree = nullptr;
    NodeTree which{};
    if (TreeOfKey(key, which)) {
        switch (which) {
        case NodeTree::Groups:
            tree = groups_;
            break;
        case NodeTree::Cameras:
            tree = cameras_;
            break;
        case NodeTree::Lights:
            tree = lights_;
            break;
        }
    }
    if (!tree)
        throw AppError(errTreeKeyNotFound, QStringLiteral("Element not found"));
    return *tree;
}

// Turns the error of TreeOf into false, so callers can test a key before they mark or unmark its
// node.
bool WorkspaceTrees::HasNode(const QString& key) const {
    const KeyedTree* tree = nullptr;
    try {
        tree = &TreeOf(key);
    } catch (const AppError&) {
        return false;
    }
    return tree->HasNode(key);
}

void WorkspaceTrees::HighlightNode(const QString& key) {
    TreeOf(key).HighlightNode(key);
    // Remembered only after the tree has taken the mark, so an error above leaves the set of
    // marked keys as it was.
    marked_.insert(key);
}

void WorkspaceTrees::DeHighlightNode(const QString& key) {
    TreeOf(key).DeHighlightNode(key);
    marked_.remove(key);
}

// Works on the difference: with A and B marked and B and C selected, A loses its mark, B is left
// alone and C gains one.
void WorkspaceTrees::MarkSelected() {
    const Document* doc = CurrentDocument();
    if (!doc)
        return;
    // A multiple selection, like no selection, has no node of its own: none is marked.
    const QSet<QString> selected =
        doc->Sel().SelectedEntityType() == EntityMultiple ? QSet<QString>() : SelectedKeys(*doc);
    // The loop runs over a copy because DeHighlightNode removes keys from marked_ on the way.
    const QSet<QString> marked = marked_;
    for (const QString& key : marked)
        if (!selected.contains(key)) {
            if (HasNode(key))
                DeHighlightNode(key);
            // Needed for a key whose node is gone, which DeHighlightNode was not called for.
            marked_.remove(key);
        }
    // The item's bold font is tested rather than marked_, so a node made anew under a remembered
    // key still gets its mark.
    for (const QString& key : selected)
        if (HasNode(key) && !TreeOf(key).Node(key)->font(0).bold())
            HighlightNode(key);
}

void WorkspaceTrees::ShowAndSelectNode(const QString& key) {
    TreeOf(key).ShowAndSelect(key);
}

void WorkspaceTrees::SetCurrentNode(const QString& key) {
    // An empty key carries no prefix to choose a tree by, so it is dealt with before TreeOf.
    if (key.isEmpty()) {
        if (groups_)
            groups_->setCurrentItem(nullptr);
        return;
    }
    KeyedTree& tree = TreeOf(key);
    tree.setCurrentItem(tree.Node(key));
}
