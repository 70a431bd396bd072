/*
 * Keeps a document's three scene trees (groups with their polygons, cameras with tracks and
 * backgrounds, lights) as a map from key to node plus ordered lists of child keys. A fill clears
 * one tree, reads it anew from the engine and tells TreeRefilled; the hub listeners connected in
 * the constructor change single nodes and tell those one by one. Nodes enter through Insert, which
 * can take ranks from the engine's order so that a returning node stands where a fill would put
 * it. Texts of polygon nodes that went wait in goneNodeTexts_ until PutBackPolygonNodes finds
 * their group's node again.
 */
#include "scene/SceneTreeNodes.h"

#include "app/ErrLog.h"
#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "engine/Qor.h"
#include "math/AppError.h"
#include "scene/CameraGrp.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/HiddenEntities.h"
#include "scene/LightGrp.h"
#include "scene/SceneHub.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace {

const QString kForm = QStringLiteral("Form1");
// The folder keys are in capitals and the prefix match is case-sensitive, so "CAMERA" does not
// match the prefix "Camera". TreeOfKey therefore has to test the folders by name.
const QString kCameraFolder = QStringLiteral("CAMERA");
const QString kTrackFolder = QStringLiteral("TRACK");
const QString kBackgroundFolder = QStringLiteral("BACKGROUND");
const QString kLightFolder = QStringLiteral("LIGHT");
const QString kFolderPicture = QStringLiteral("Folder");
const QString kGroupPicture = QStringLiteral("Group");
// The failure of an engine library that lacks the light save-flag function.
const QString kNoLightSaveFlag =
    QStringLiteral("Can't find DLL entry point QOR_light_get_save_flag in kestrom");

struct KeyPrefix {
    int32_t kind;
    const char* prefix;
};
// No prefix is the start of another, so a key matches one at most.
constexpr std::array<KeyPrefix, 6> kPrefixes = {{{EntityGroup, "Group"},
                                                 {EntityPolygon, "Pol"},
                                                 {EntityCamera, "Camera"},
                                                 {EntityTrack, "Track"},
                                                 {EntityBackground, "Background"},
                                                 {EntityLight, "Light"}}};

// The pictures of the workspace image list that a node may show.
constexpr std::array<const char*, 14> kPictures = {
    "Folder", "Texture",       "FolderOpen", "Group", "Group Invisible", "Pol",   "Pol Invisible",
    "Cam",    "Cam Invisible", "Background", "Track", "Gallery",         "Light", "Light Invisible"};

// The result points into the constant table, so it stays valid; null means that the key has no
// entity prefix, as for a folder. What follows the prefix is not looked at here.
const KeyPrefix* PrefixOf(const QString& key) {
    for (const KeyPrefix& p : kPrefixes)
        if (key.startsWith(QLatin1String(p.prefix)))
            return &p;
    return nullptr;
}

// Raised alike for a malformed key, a missing node, a parent in another tree and an unknown
// picture, so callers cannot tell these apart by the error.
[[noreturn]] void KeyNotFound() {
    throw AppError(errTreeKeyNotFound, QStringLiteral("Element not found"));
}

// Raises the error instead of returning the default tree, so a bad key cannot end up indexing the
// top-level list of a tree it has nothing to do with.
NodeTree RequireTree(const QString& key) {
    NodeTree tree{};
    if (!TreeOfKey(key, tree))
        KeyNotFound();
    return tree;
}

// The name must match exactly, case included. Callers test it before they change a node, so a
// wrong picture leaves the trees as they were.
void RequirePicture(const QString& image) {
    for (const char* picture : kPictures)
        if (image == QLatin1String(picture))
            return;
    KeyNotFound();
}

// The enum's value is the slot in top_, so a tree added to NodeTree needs a slot there too.
std::size_t Index(NodeTree tree) {
    return static_cast<std::size_t>(tree);
}

} // namespace

// Builds the key that the other lookups take apart again: a camera with handle 12 gives
// "Camera12". A kind without a prefix gives an empty key, which belongs to no node.
QString TreeNodeKey(int32_t kind, int32_t handle) {
    for (const KeyPrefix& p : kPrefixes)
        if (p.kind == kind)
            return QLatin1String(p.prefix) + QString::number(handle);
    return QString();
}

int32_t TreeNodeKind(const QString& key) {
    const KeyPrefix* p = PrefixOf(key);
    return p ? p->kind : 0;
}

// Groups and polygons have no folder, so they get an empty string; ListedEntities and
// FollowAddedEntities build on these keys.
QString TreeFolderKey(int32_t kind) {
    switch (kind) {
    case EntityCamera:
        return kCameraFolder;
    case EntityTrack:
        return kTrackFolder;
    case EntityBackground:
        return kBackgroundFolder;
    case EntityLight:
        return kLightFolder;
    default:
        return QString();
    }
}

// Reads the number behind the prefix: "Camera12" loses its six letters and gives 12. A folder key,
// or a rest that is not a number, gives 0.
int32_t TreeNodeHandle(const QString& key) {
    const KeyPrefix* p = PrefixOf(key);
    if (!p)
        return 0;
    bool ok = false;
    const int32_t handle = key.mid(static_cast<qsizetype>(qstrlen(p->prefix))).toInt(&ok);
    return ok ? handle : 0;
}

// Judges by the key's form alone and does not look whether the node exists. When it returns false,
// tree is left as the caller had it.
bool TreeOfKey(const QString& key, NodeTree& tree) {
    switch (TreeNodeKind(key)) {
    case EntityGroup:
    case EntityPolygon:
        tree = NodeTree::Groups;
        return true;
    case EntityCamera:
    case EntityTrack:
    case EntityBackground:
        tree = NodeTree::Cameras;
        return true;
    case EntityLight:
        tree = NodeTree::Lights;
        return true;
    default:
        break;
    }
    if (key == kCameraFolder || key == kTrackFolder || key == kBackgroundFolder) {
        tree = NodeTree::Cameras;
        return true;
    }
    if (key == kLightFolder) {
        tree = NodeTree::Lights;
        return true;
    }
    return false;
}

// Connects the listeners and fills nothing. They capture this, so the object must stay at its
// address as long as the connections last; they are kept in members for that reason.
SceneTreeNodes::SceneTreeNodes() {
    SceneHub& hub = GetSceneHub();
    // Only the telling document's trees follow; another document's trees stay as they are.
    entitiesMoved_ = hub.EntitiesMoved.Connect([this](int32_t kind, std::span<const int32_t> handles) {
        // FollowsTeller is asked at the time of each notice, since the telling document can be a
        // different one from notice to notice.
        if (!FollowsTeller())
            return;
        if (kind == EntityGroup)
            FollowGroups(handles);
        else if (kind == EntityPolygon)
            FollowMovedPolygons(handles);
        else
            FollowLastInFolder(kind, handles);
    });
    entitiesChanged_ = hub.EntitiesChanged.Connect([this](int32_t kind, std::span<const int32_t> handles) {
        if (FollowsTeller())
            FollowHiddenMarks(kind, handles);
    });
    entitiesRemoved_ = hub.EntitiesRemoved.Connect([this](int32_t kind, std::span<const int32_t> handles) {
        if (!FollowsTeller())
            return;
        if (kind == EntityGroup) {
            FollowRemovedGroups(handles);
        } else if (kind == EntityPolygon) {
            FollowRemovedPolygons(handles);
        } else {
            FollowRemovedEntities(kind, handles);
            // Comes after the nodes have gone; for kinds whose folder picture is not followed it
            // does nothing.
            FollowFolderPicture(kind, true);
        }
    });
    entitiesAdded_ = hub.EntitiesAdded.Connect([this](int32_t kind, std::span<const int32_t> handles) {
        if (!FollowsTeller())
            return;
        if (kind == EntityGroup) {
            FollowAddedGroups(handles);
        } else if (kind == EntityPolygon) {
            FollowAddedPolygons(handles);
        } else {
            FollowAddedEntities(kind, handles);
            FollowFolderPicture(kind, false);
        }
    });
    // A rename is not checked against the telling document: FollowName looks for a node with this
    // handle, and trees without one stay unchanged.
    entityRenamed_ = hub.EntityRenamed.Connect([this](int32_t handle) { FollowName(handle); });
}

// Removing a group's node takes its subtree along, so a listed group below another listed one may
// have lost its node already; hence the test before each removal. Sub groups that stand at the top
// level are not in that subtree and need the second pass.
void SceneTreeNodes::FollowRemovedGroups(std::span<const int32_t> groups) {
    TraceFailuresOf(kForm, "trwGroupView_FollowRemovedGroups", [&] {
        for (const int32_t group : groups) {
            const QString key = TreeNodeKey(EntityGroup, group);
            if (HasNode(key))
                RemoveNode(key);
        }
        RemoveTopNodesBelow(groups);
    });
}

// Sub groups of an unnamed group have their nodes at the top level, out of reach of a subtree
// removal. The engine is asked instead which top nodes lie inside the given groups.
void SceneTreeNodes::RemoveTopNodesBelow(std::span<const int32_t> groups) {
    // A copy, since RemoveNode erases from this very list while the loop runs.
    const std::vector<QString> top = top_[Index(NodeTree::Groups)];
    for (const QString& key : top) {
        if (TreeNodeKind(key) != EntityGroup || !HasNode(key))
            continue;
        const int32_t g = TreeNodeHandle(key);
        for (const int32_t group : groups) {
            // The engine may count a group as included in itself, so a given group's own node is
            // left out of the test.
            if (g != group && QOR_group_is_groupA_included_in_groupB(g, group) == 1) {
                RemoveNode(key);
                break;
            }
        }
    }
}

void SceneTreeNodes::FollowRemovedEntities(int32_t kind, std::span<const int32_t> handles) {
    TraceFailuresOf(kForm, "FollowRemovedEntities", [&] {
        for (const int32_t handle : handles) {
            const QString key = TreeNodeKey(kind, handle);
            if (HasNode(key))
                RemoveNode(key);
        }
    });
}

// Brings back nodes at their place in the folder. A handle that already has a node is skipped, so
// being told twice does not raise the duplicate key error.
void SceneTreeNodes::FollowAddedEntities(int32_t kind, std::span<const int32_t> handles) {
    TraceFailuresOf(kForm, "FollowAddedEntities", [&] {
        // Read once for the whole batch, after the engine changed, so the ranks already count the
        // entities being added.
        const FillRanks ranks = FolderRanks(kind);
        for (const int32_t handle : handles) {
            const QString key = TreeNodeKey(kind, handle);
            if (HasNode(key))
                continue;
            const QString folder = TreeFolderKey(kind);
            QString picture;
            // Cameras and lights can come back hidden, so their picture is read from the hidden
            // mark; tracks and backgrounds have one picture.
            switch (kind) {
            case EntityCamera:
                picture = IsCamHidden(handle) ? QStringLiteral("Cam Invisible") : QStringLiteral("Cam");
                break;
            case EntityLight:
                picture = IsLightHidden(handle) ? QStringLiteral("Light Invisible") : QStringLiteral("Light");
                break;
            case EntityTrack:
                picture = QStringLiteral("Track");
                break;
            case EntityBackground:
                picture = QStringLiteral("Background");
                break;
            default:
                // Leaves the switch and goes on with the next handle, since a kind without a
                // folder picture here gets no node.
                continue;
            }
            Insert(folder, key, GetEntityName(handle), picture, &ranks);
            // Told after Insert, so a listener that asks for the node finds it.
            GetSceneHub().TreeNodeAdded.Emit(key);
        }
    });
}

// Numbers the entities of a kind in the engine's order, for Insert to compare: if the walk gives
// 40, 7, 12, they rank 0, 1, 2.
SceneTreeNodes::FillRanks SceneTreeNodes::FolderRanks(int32_t kind) {
    FillRanks ranks;
    ForEachEntity(kind, [&ranks](int32_t e) { ranks.emplace(e, ranks.size()); });
    return ranks;
}

void SceneTreeNodes::FollowAddedGroups(std::span<const int32_t> groups) {
    TraceFailuresOf(kForm, "trwGroupView_FollowAddedGroups", [&] {
        // The ranks cover the whole world and not one father's groups, because the top level mixes
        // groups of different fathers once unnamed groups are involved.
        const FillRanks ranks = RanksOf(SubGroupsByFather());
        for (const int32_t group : groups) {
            // A group without a father is out of the world. One that has its node may have got it
            // from AddGroupNode for a group above it, earlier in this loop.
            if (QOR_group_get_father_group(group) == 0 || HasNode(TreeNodeKey(EntityGroup, group)))
                continue;
            AddGroupNode(group, ranks);
        }
    });
}

void SceneTreeNodes::FollowName(int32_t handle) {
    TraceFailuresOf(kForm, "FollowName", [&] {
        // The engine's handles name one entity whatever its kind, so one node at most has it.
        for (const int32_t kind :
             {EntityGroup, EntityCamera, EntityTrack, EntityLight, EntityBackground, EntityPolygon}) {
            const QString key = TreeNodeKey(kind, handle);
            // The text is taken from the engine, not from the notice, so the node shows the name
            // as it stands now.
            if (HasNode(key)) {
                SetNodeText(key, GetEntityName(handle));
                return;
            }
        }
    });
}

// Re-reads the picture of groups, cameras and lights. Other kinds have no hidden picture here and
// keep what they show.
void SceneTreeNodes::FollowHiddenMarks(int32_t kind, std::span<const int32_t> handles) {
    TraceFailuresOf(kForm, "FollowHiddenMarks", [&] {
        for (const int32_t handle : handles) {
            const QString key = TreeNodeKey(kind, handle);
            if (!HasNode(key))
                continue;
            QString picture;
            switch (kind) {
            case EntityGroup:
                picture = IsGrpHidden(handle) ? QStringLiteral("Group Invisible") : kGroupPicture;
                break;
            case EntityCamera:
                picture = IsCamHidden(handle) ? QStringLiteral("Cam Invisible") : QStringLiteral("Cam");
                break;
            case EntityLight:
                picture = IsLightHidden(handle) ? QStringLiteral("Light Invisible") : QStringLiteral("Light");
                break;
            default:
                continue;
            }
            // Sparing an equal picture avoids a TreeNodeChanged that would make listeners redraw
            // for nothing.
            if (NodeImage(key) != picture)
                SetNodeImage(key, picture);
        }
    });
}

// Takes the nodes of all moved groups out before the first goes back. Insert searches from the end
// and stops at the first sibling of lower rank, so a node still standing at its old place could
// stop it too early. Polygon nodes below the groups survive the round trip through goneNodeTexts_.
void SceneTreeNodes::FollowGroups(std::span<const int32_t> groups) {
    TraceFailuresOf(kForm, "trwGroupView_FollowGroups", [&] {
        for (const int32_t group : groups) {
            const QString key = TreeNodeKey(EntityGroup, group);
            if (HasNode(key))
                RemoveNode(key);
        }
        // They come back with the moved groups' nodes.
        RemoveTopNodesBelow(groups);
        const FillRanks ranks = RanksOf(SubGroupsByFather());
        for (const int32_t group : groups) {
            // A group below another moved one may have come back with it already.
            if (QOR_group_get_father_group(group) == 0 || HasNode(TreeNodeKey(EntityGroup, group)) ||
                !IsGroupInWorld(World(), group))
                continue;
            AddGroupNode(group, ranks);
        }
    });
}

// Gives a group its node and then fills in the levels below it. The group must have a father;
// callers test that first.
void SceneTreeNodes::AddGroupNode(int32_t group, const FillRanks& ranks) {
    // A fill puts the sub groups of an unnamed group at the top level.
    const int32_t father = QOR_group_get_father_group(group);
    // An empty parent key means the top level, both for groups directly below the root and for
    // those below an unnamed father.
    const QString parentKey = father == World().RootGroup || GetEntityName(father).isEmpty()
                                  ? QString()
                                  : TreeNodeKey(EntityGroup, father);
    // A named father without a node may itself be waiting later in the caller's list; its own
    // AddGroupNode then brings this group in with the levels below it.
    if (!parentKey.isEmpty() && !HasNode(parentKey))
        return;
    const QString key = TreeNodeKey(EntityGroup, group);
    const QString name = GetEntityName(group);
    // A group without a name has no node, as a fill gives it none; its sub groups have theirs.
    if (!name.isEmpty()) {
        Insert(parentKey, key, name,
               QOR_group_is_disable(group) == 1 ? QStringLiteral("Group Invisible") : kGroupPicture, &ranks);
        // Told before the polygon nodes are put back, as those are told separately and a listener
        // needs their parent first.
        GetSceneHub().TreeNodeAdded.Emit(key);
        PutBackPolygonNodes();
    }
    // Runs for an unnamed group too: the empty name makes AddSubGroups put the sub groups at the
    // top level.
    PopulateGroupsBelow(group, name);
}

// Numbers the groups in the order a fill would walk them. Without a telling document the ranks
// stay empty; Insert then finds every group unknown and puts the new one behind the groups already
// there.
SceneTreeNodes::FillRanks SceneTreeNodes::RanksOf(const SubGroupLists& subGroups) {
    FillRanks ranks;
    if (TellingDocument() && World().RootGroup != 0)
        WalkGroupsBelow(World().RootGroup, subGroups,
                        [&ranks](int32_t group, int32_t) { ranks.emplace(group, ranks.size()); });
    return ranks;
}

SceneTreeNodes::~SceneTreeNodes() = default;

const SceneTreeNodes::Node& SceneTreeNodes::Find(const QString& key) const {
    RequireTree(key);
    const auto it = nodes_.constFind(key);
    if (it == nodes_.cend())
        KeyNotFound();
    return *it;
}

// Raises the error rather than adding a node. Use the reference before nodes_ is next changed,
// since an insert or removal there may leave it dangling.
SceneTreeNodes::Node& SceneTreeNodes::Find(const QString& key) {
    RequireTree(key);
    const auto it = nodes_.find(key);
    if (it == nodes_.end())
        KeyNotFound();
    return *it;
}

// Does not raise an error for a bad key, which makes it the test to use before Find, RemoveNode or
// Insert.
bool SceneTreeNodes::HasNode(const QString& key) const {
    NodeTree tree{};
    return TreeOfKey(key, tree) && nodes_.contains(key);
}

QString SceneTreeNodes::NodeText(const QString& key) const {
    return Find(key).text;
}

// Tells the change even when the text is the same as before.
void SceneTreeNodes::SetNodeText(const QString& key, const QString& text) {
    Find(key).text = text;
    GetSceneHub().TreeNodeChanged.Emit(key);
}

QString SceneTreeNodes::NodeImage(const QString& key) const {
    return Find(key).image;
}

void SceneTreeNodes::SetNodeImage(const QString& key, const QString& image) {
    Node& node = Find(key);
    // Tested before the node is written, so an unknown picture leaves the old one in place.
    RequirePicture(image);
    node.image = image;
    // A picture set from outside overrules the one FollowFolderPicture remembered for this folder,
    // so the next added entity does not bring the older one back.
    folderPictures_.remove(key);
    GetSceneHub().TreeNodeChanged.Emit(key);
}

// Gives the list itself and not a copy, either the top level of the key's tree or a parent's
// children, for callers to insert into or erase from.
std::vector<QString>& SceneTreeNodes::SiblingsOf(const QString& key, const QString& parentKey) {
    if (parentKey.isEmpty())
        return top_[Index(RequireTree(key))];
    return Find(parentKey).children;
}

// Adds a node to its sibling list and to the map without telling anyone, so callers tell it
// themselves. The checks on key, parent, uniqueness and picture all come before the first change,
// so a refused node leaves both untouched.
void SceneTreeNodes::Insert(const QString& parentKey, const QString& key, const QString& text,
                            const QString& image, const FillRanks* ranks) {
    const NodeTree tree = RequireTree(key);
    if (!parentKey.isEmpty()) {
        // The parent is looked for in the key's own tree only.
        NodeTree parentTree{};
        if (!TreeOfKey(parentKey, parentTree) || parentTree != tree || !nodes_.contains(parentKey))
            KeyNotFound();
    }
    // Also keeps a key from standing twice in the sibling lists, where RemoveNode would erase just
    // one of them.
    if (nodes_.contains(key))
        throw AppError(errTreeKeyNotUnique, QStringLiteral("Key is not unique in collection"));
    RequirePicture(image);
    std::vector<QString>& siblings = SiblingsOf(key, parentKey);
    auto at = siblings.end();
    // Siblings stand in order, so the place is found from the end: a fill or a walk that adds in
    // order steps over nothing but polygon nodes.
    const auto rankOf = [ranks](const QString& k) {
        // A handle without a rank counts as the highest, so it goes last and ranked nodes are
        // placed ahead of it.
        const auto it = ranks->find(TreeNodeHandle(k));
        return it == ranks->end() ? std::numeric_limits<std::size_t>::max() : it->second;
    };
    // Groups stay ahead of polygon nodes. Say the siblings are groups of rank 2, 5 and 9 and then
    // two polygons, and the new group has rank 6: the search steps over both polygons and 9, stops
    // at 5, and inserts between 5 and 9. Without ranks it steps over the polygons alone.
    if (TreeNodeKind(key) == EntityGroup) {
        const std::size_t rank = ranks ? rankOf(key) : 0;
        while (at != siblings.begin()) {
            const int32_t kind = TreeNodeKind(*(at - 1));
            if (kind != EntityPolygon && !(ranks && kind == EntityGroup && rankOf(*(at - 1)) > rank))
                break;
            --at;
        }
    } else if (ranks) {
        // Folder entries go by rank alone. Equal ranks are not stepped over, so entities unknown
        // to the ranks keep the order in which they came; without ranks the node is simply
        // appended.
        const std::size_t rank = rankOf(key);
        while (at != siblings.begin() && rankOf(*(at - 1)) > rank)
            --at;
    }
    // siblings may refer into a node held by nodes_, so it is used here, before the map's insert
    // can move that node.
    siblings.insert(at, key);
    nodes_.insert(key, Node{text, image, parentKey, {}});
}

// A group finds its place by rank, while a node of another kind is appended last among its
// siblings; FollowLastInFolder relies on that.
void SceneTreeNodes::AddNode(const QString& parentKey, const QString& key, const QString& text,
                             const QString& image) {
    if (TreeNodeKind(key) == EntityGroup) {
        const FillRanks ranks = RanksOf(SubGroupsByFather());
        Insert(parentKey, key, text, image, &ranks);
    } else {
        Insert(parentKey, key, text, image);
    }
    GetSceneHub().TreeNodeAdded.Emit(key);
    // A new group node may be the one that waiting polygon nodes need, so they are tried now.
    if (TreeNodeKind(key) == EntityGroup)
        PutBackPolygonNodes();
}

// Takes a node with its whole subtree but tells just the top key, leaving listeners to drop what
// hangs below it.
void SceneTreeNodes::RemoveNode(const QString& key) {
    const Node& node = Find(key);
    // The subtree's keys, the node's first; the polygon nodes below a group's node go with it,
    // their texts kept for its next node.
    std::vector<QString> subtree{key};
    // Goes by index because the list grows while it is walked; an iterator would not survive
    // push_back.
    for (std::size_t i = 0; i < subtree.size(); ++i) {
        const Node& n = i == 0 ? node : nodes_.find(subtree[i]).value();
        for (const QString& child : n.children)
            subtree.push_back(child);
    }
    // Texts are kept only when a group's node goes. When a polygon's own node is removed, the
    // caller stores the text first if the node is to come back.
    if (TreeNodeKind(key) == EntityGroup)
        for (const QString& k : subtree)
            if (TreeNodeKind(k) == EntityPolygon)
                goneNodeTexts_[TreeNodeHandle(k)] = nodes_.value(k).text;
    // The sibling list is reached through the parent and the node's own data, so this has to
    // happen before the keys leave the map.
    std::vector<QString>& siblings = SiblingsOf(key, node.parent);
    siblings.erase(std::find(siblings.begin(), siblings.end(), key));
    for (const QString& k : subtree)
        nodes_.remove(k);
    GetSceneHub().TreeNodeRemoved.Emit(key);
}

// Tries each waiting polygon text and does one of three things: forgets it when the handle is no
// polygon or now bears another name, makes the node when the polygon's group has one, or leaves it
// waiting for a later call.
void SceneTreeNodes::PutBackPolygonNodes() {
    // Lives for one call, so a group's polygon order is read once for the batch and not carried
    // over to a time when the engine's order may differ.
    PolygonOrders orders;
    for (auto it = goneNodeTexts_.begin(); it != goneNodeTexts_.end();) {
        const int32_t polygon = it->first;
        // Only a polygon still in a shown group, and still of the name its node showed (its
        // handle may have gone to another polygon since).
        const bool alive = QOR_polygon_is_polygon(polygon, nullptr) != 0;
        // A disabled polygon counts as having no group. A deleted polygon that can still be undone
        // thus keeps waiting instead of being shown or forgotten.
        const int32_t group =
            alive && QOR_polygon_is_disabled(polygon) == 0 ? QOR_polygon_get_group(polygon) : 0;
        const QString key = TreeNodeKey(EntityPolygon, polygon);
        const QString groupKey = TreeNodeKey(EntityGroup, group);
        if (!alive || (group != 0 && GetEntityName(polygon) != it->second)) {
            // erase returns the following entry, which keeps the loop going without touching the
            // removed one.
            it = goneNodeTexts_.erase(it);
        } else if (group != 0 && HasNode(groupKey) && !HasNode(key)) {
            InsertPolygonNode(group, polygon, it->second, orders);
            it = goneNodeTexts_.erase(it);
            GetSceneHub().TreeNodeAdded.Emit(key);
        } else {
            ++it;
        }
    }
}

// Adds the sub groups' nodes first and then the polygon nodes that waited for them. An empty
// fatherName sends the direct sub groups to the top level.
void SceneTreeNodes::PopulateGroupsBelow(int32_t father, const QString& fatherName) {
    TraceFailuresOf(kForm, "trwGroupView_PopulateRecursive",
                    [&] { AddSubGroups(father, fatherName, false); });
    PutBackPolygonNodes();
}

// The engine's group list is read once into lists of sub groups per father, in the engine's
// order, and the levels below father are walked as a fill walks them. The nodes that go below
// father's node or to the top level are told, each with its subtree, at the end, also when a
// failure ends the walk early.
void SceneTreeNodes::AddSubGroups(int32_t father, const QString& fatherName, bool allTopLevel) {
    const SubGroupLists subGroups = SubGroupsByFather();
    // Below a node that is there already, or at the top level, the new nodes find their places
    // among the ones there; a fill adds in order.
    const FillRanks ranks = allTopLevel ? FillRanks() : RanksOf(subGroups);
    // False for a fill and for an unnamed father; the direct sub groups then get an empty parent
    // key.
    const bool belowFatherNode = !allTopLevel && !fatherName.isEmpty();
    const QString fatherKey = TreeNodeKey(EntityGroup, father);
    // The groups whose nodes take the nodes of their sub groups: an unnamed group's go to the
    // top level.
    std::unordered_set<int32_t> named;
    std::vector<QString> made;
    // A fill tells nothing here because Refill announces the whole tree once.
    const auto tell = [&] {
        if (allTopLevel)
            return;
        for (const QString& key : made)
            GetSceneHub().TreeNodeAdded.Emit(key);
    };

    try {
        WalkGroupsBelow(father, subGroups, [&](int32_t g, int32_t gFather) {
            const bool top = gFather == father;
            // Tested inside the walk, so a father without sub groups raises no error even if its
            // node is missing.
            if (top && belowFatherNode && !HasNode(fatherKey))
                KeyNotFound();
            const QString name = GetEntityName(g);
            // A group without a name gets no node, so what the tree shows is what the commands
            // that select from it take; its sub groups have their nodes at the top level.
            if (name.isEmpty())
                return;
            const QString key = TreeNodeKey(EntityGroup, g);
            // Take A (named), below it B (unnamed), below that C (named): A gets a node, B none,
            // and C goes to the top level because B is not in named.
            const QString parentKey = top                       ? (belowFatherNode ? fatherKey : QString())
                                      : named.contains(gFather) ? TreeNodeKey(EntityGroup, gFather)
                                                                : QString();
            Insert(parentKey, key, name,
                   QOR_group_is_disable(g) == 1 ? QStringLiteral("Group Invisible") : kGroupPicture,
                   allTopLevel ? nullptr : &ranks);
            // Told with the node above it, unless it stands at the top level or below father.
            if (parentKey.isEmpty() || parentKey == fatherKey)
                made.push_back(key);
            // Recorded after Insert succeeded, so a sub group is not hung below a node that was
            // not made. This relies on the walk giving a father before its sub groups.
            named.insert(g);
        });
    } catch (...) {
        // The nodes made before the failure are in the trees, so listeners have to hear of them
        // before the error goes on.
        tell();
        throw;
    }
    tell();
}

// An empty key means the top level of the groups tree and of no other; TopKeys serves the rest.
// The result is a copy, so it can be walked while nodes are removed.
std::vector<QString> SceneTreeNodes::ChildKeys(const QString& parentKey) const {
    if (parentKey.isEmpty())
        return top_[Index(NodeTree::Groups)];
    return Find(parentKey).children;
}

QString SceneTreeNodes::ParentKey(const QString& key) const {
    return Find(key).parent;
}

// Refers to the live list: copy it before adding or removing nodes in a loop over it.
const std::vector<QString>& SceneTreeNodes::TopKeys(NodeTree tree) const {
    return top_[Index(tree)];
}

// Unlike RemoveNode, it keeps no polygon texts and tells nothing, so the fills run it inside
// Refill.
void SceneTreeNodes::Clear(NodeTree tree) {
    std::vector<QString> open = top_[Index(tree)];
    while (!open.empty()) {
        const QString key = open.back();
        open.pop_back();
        const auto it = nodes_.find(key);
        if (it == nodes_.end())
            continue;
        // The children are copied to the open list before their parent is erased, or the walk
        // would lose them.
        open.insert(open.end(), it->children.begin(), it->children.end());
        nodes_.erase(it);
    }
    top_[Index(tree)].clear();
    // The remembered pictures belong to the folder nodes just removed; the fill makes these anew
    // with the closed folder.
    if (tree == NodeTree::Cameras)
        folderPictures_.clear();
}

namespace {

// Runs a fill of tree and tells TreeRefilled for it, also when the fill fails.
template <class Fill> void Refill(NodeTree tree, Fill&& fill) {
    try {
        fill();
    } catch (...) {
        // A failed fill may already have cleared the tree and filled part of it, so listeners must
        // read it again before the error goes on.
        GetSceneHub().TreeRefilled.Emit(tree);
        throw;
    }
    GetSceneHub().TreeRefilled.Emit(tree);
}

} // namespace

void SceneTreeNodes::ResetGroups() {
    Refill(NodeTree::Groups,
           [&] { TraceFailuresOf(kForm, "trwGroupView_Reset", [&] { Clear(NodeTree::Groups); }); });
}

void SceneTreeNodes::PopulateGroups() {
    Refill(NodeTree::Groups, [&] {
        TraceFailuresOf(kForm, "trwGroupView_Populate", [&] {
            Clear(NodeTree::Groups);
            // Without a root group the tree stays empty, which is not an error. The last argument
            // makes AddSubGroups skip the ranks, as a fill adds in order.
            if (Doc().RootGroup != 0)
                AddSubGroups(Doc().RootGroup, QString(), true);
        });
    });
}

// Leaves the three folders without entries, so code that looks for a folder still finds it.
void SceneTreeNodes::ResetCameras() {
    Refill(NodeTree::Cameras, [&] {
        TraceFailuresOf(kForm, "trwCamTrackBK_Reset", [&] {
            Clear(NodeTree::Cameras);
            Insert(QString(), kCameraFolder, gStr[22], kFolderPicture);
            Insert(QString(), kBackgroundFolder, gStr[23], kFolderPicture);
            Insert(QString(), kTrackFolder, gStr[24], kFolderPicture);
        });
    });
}

// outOfWorld concerns tracks and backgrounds, which are passed over when it names them. Cameras
// are judged by their save flag instead.
void SceneTreeNodes::PopulateCameras(const std::vector<int32_t>& outOfWorld) {
    Refill(NodeTree::Cameras, [&] {
        TraceFailuresOf(kForm, "trwCamTrackBK_Populate", [&] {
            const auto out = [&](int32_t handle) {
                return std::find(outOfWorld.begin(), outOfWorld.end(), handle) != outOfWorld.end();
            };
            Clear(NodeTree::Cameras);
            Insert(QString(), kCameraFolder, gStr[22], kFolderPicture);
            ForEachEntity(EntityCamera, [&](int32_t c) {
                if (Doc().CameraMarkers)
                    Doc().CameraMarkers->Add(c);
                // The marker was added just above, before this test, so a camera without the save
                // flag has one too and passes it through HideUnhide. The return ends the callback
                // for this camera alone.
                if (QOR_camera_get_save_flag(c) != 1) {
                    if (Doc().CameraMarkers)
                        Doc().CameraMarkers->HideUnhide(c, 1);
                    return;
                }
                Insert(kCameraFolder, TreeNodeKey(EntityCamera, c), GetEntityName(c), QStringLiteral("Cam"));
            });
            Insert(QString(), kTrackFolder, gStr[24], kFolderPicture);
            ForEachEntity(EntityTrack, [&](int32_t t) {
                // Tested before the save flag is set, so a track that is out of the world keeps
                // the flag it has, while one that is listed gets 1. Backgrounds below go the same
                // way.
                if (out(t))
                    return;
                QOR_track_set_save_flag(t, 1);
                Insert(kTrackFolder, TreeNodeKey(EntityTrack, t), GetEntityName(t), QStringLiteral("Track"));
            });
            Insert(QString(), kBackgroundFolder, gStr[23], kFolderPicture);
            ForEachEntity(EntityBackground, [&](int32_t b) {
                if (out(b))
                    return;
                QOR_background_set_save_flag(b, 1);
                Insert(kBackgroundFolder, TreeNodeKey(EntityBackground, b), GetEntityName(b),
                       QStringLiteral("Background"));
            });
        });
    });
}

void SceneTreeNodes::ResetLights() {
    Refill(NodeTree::Lights, [&] {
        TraceFailuresOf(kForm, "trwLight_Reset", [&] {
            Clear(NodeTree::Lights);
            Insert(QString(), kLightFolder, gStr[25], kFolderPicture);
        });
    });
}

// Catches errors itself instead of using TraceFailuresOf, because one engine failure is to be
// logged and passed over.
void SceneTreeNodes::PopulateLights() {
    Refill(NodeTree::Lights, [&] {
        try {
            // The loop below adds a marker for each light again, so the earlier ones go first.
            if (Doc().LightMarkers)
                Doc().LightMarkers->RemoveAll();
            Clear(NodeTree::Lights);
            Insert(QString(), kLightFolder, gStr[25], kFolderPicture);
            ForEachEntity(EntityLight, [&](int32_t l) {
                // Every light's marker is built omnidirectional, whatever the light's type.
                if (Doc().LightMarkers)
                    Doc().LightMarkers->Add(l, 0);
                if (QOR_light_get_save_flag(l) != 1) {
                    if (Doc().LightMarkers)
                        Doc().LightMarkers->HideUnhide(l, 1);
                    return;
                }
                Insert(kLightFolder, TreeNodeKey(EntityLight, l), GetEntityName(l), QStringLiteral("Light"));
            });
        } catch (...) {
            // The failure is recognised by its exact text, so kNoLightSaveFlag must stay equal to
            // the message the engine layer raises. The fill then ends normally, with the folder
            // and whatever was added by then, and other errors are raised again.
            if (CurrentError().Description() == kNoLightSaveFlag) {
                LogEventQuietly(QStringLiteral("Wrong version of KESTROM.dll found.\n"
                                               "Failed extracting information of light objects."),
                                ErrLog::vbLogEventTypeWarning);
                return;
            }
            ReRaiseError(kForm, QStringLiteral("trwLight_Populate"));
        }
    });
}

void SceneTreeNodes::RenameFolders() {
    // Pairs the folders with the same gStr indices that the resets and fills use, so an index
    // changed there has to be changed here too.
    const std::pair<QString, std::size_t> folders[] = {
        {kCameraFolder, 22}, {kBackgroundFolder, 23}, {kTrackFolder, 24}, {kLightFolder, 25}};
    for (const auto& [key, message] : folders)
        if (HasNode(key))
            SetNodeText(key, gStr[message]);
}

// Counts the nodes in the folder and not the engine's cameras, so a camera the fill left out for
// its save flag is not counted. Without the folder it gives 0.
int32_t SceneTreeNodes::CameraCount() const {
    return HasNode(kCameraFolder) ? static_cast<int32_t>(Find(kCameraFolder).children.size()) : 0;
}

// For groups it lists the top-level nodes alone, without the sub groups below them; for the other
// kinds, the folder's entries in tree order. Polygons have no folder and give an empty list.
std::vector<int32_t> SceneTreeNodes::ListedEntities(int32_t kind) const {
    std::vector<int32_t> listed;
    const QString folder = TreeFolderKey(kind);
    if (kind != EntityGroup && (folder.isEmpty() || !HasNode(folder)))
        return listed;
    for (const QString& key : kind == EntityGroup ? TopKeys(NodeTree::Groups) : Find(folder).children)
        if (TreeNodeKind(key) == kind)
            listed.push_back(TreeNodeHandle(key));
    return listed;
}

// Null while there is no current document; callers that cannot go on without the trees use
// RequireSceneTreeNodes, which raises an error instead.
SceneTreeNodes* GetSceneTreeNodes() {
    Document* doc = CurrentDocument();
    return doc ? &doc->TreeNodes() : nullptr;
}

SceneTreeNodes& RequireSceneTreeNodes() {
    if (SceneTreeNodes* nodes = GetSceneTreeNodes())
        return *nodes;
    throw AppError(errInternal, QStringLiteral("There are no scene trees to find a node in."));
}

// Appends the polygon's node and then moves it to its place in the engine's order. The group's
// node must exist, or Insert raises the key error.
void SceneTreeNodes::InsertPolygonNode(int32_t group, int32_t polygon, const QString& text,
                                       PolygonOrders& orders) {
    const QString groupKey = TreeNodeKey(EntityGroup, group);
    const QString key = TreeNodeKey(EntityPolygon, polygon);
    Insert(groupKey, key, text, QStringLiteral("Pol"));
    // Fetched after Insert, since that call changes the map this reference points into.
    std::vector<QString>& siblings = Find(groupKey).children;
    const auto isPolygon = [](const QString& k) { return TreeNodeKind(k) == EntityPolygon; };
    // A lone polygon node is already in place, behind the groups, so the engine need not be
    // walked.
    if (std::count_if(siblings.begin(), siblings.end(), isPolygon) < 2)
        return;
    auto found = orders.find(group);
    if (found == orders.end()) {
        // The walk gives the group's own polygons first, then its sub groups'.
        std::unordered_map<int32_t, std::size_t> order;
        // The walk ends at the first polygon of a sub group, so the order holds this group's own
        // polygons, numbered from 0.
        for (int32_t p = QOR_group_get_first_polygon(group); p != 0 && QOR_polygon_get_group(p) == group;
             p = QOR_group_get_next_polygon(group, p))
            order.emplace(p, order.size());
        found = orders.emplace(group, std::move(order)).first;
    }
    const std::unordered_map<int32_t, std::size_t>& order = found->second;
    const auto own = order.find(polygon);
    // A polygon the walk did not meet has no known place and stays last.
    if (own == order.end())
        return;
    // The range leaves out the last entry, which is the new node itself. If no later polygon is
    // found, the result is that last entry and the rotation below changes nothing.
    const auto later = std::find_if(siblings.begin(), siblings.end() - 1, [&](const QString& k) {
        if (!isPolygon(k))
            return false;
        const auto at = order.find(TreeNodeHandle(k));
        return at != order.end() && at->second > own->second;
    });
    // Moves the last entry ahead of the later one and keeps the rest in order. With engine order
    // 4, 9, 6 and siblings Group3, Pol4, Pol6, Pol9, the later one is Pol6 and the result is
    // Group3, Pol4, Pol9, Pol6.
    std::rotate(later, siblings.end() - 1, siblings.end());
}

// While a document tells a change, its world is the one meant, even if it is not the current
// document; otherwise the current one is used.
const Document& SceneTreeNodes::World() {
    if (const Document* teller = TellingDocument())
        return *teller;
    return Doc();
}

// Also false when no document is telling, so a notice emitted outside a document's telling leaves
// these trees alone.
bool SceneTreeNodes::FollowsTeller() const {
    const Document* teller = TellingDocument();
    return teller && &teller->TreeNodes() == this;
}

// Sorts the polygons into those that had no node when they went, those whose node is waiting, and
// new ones, which get a node if their group has one.
void SceneTreeNodes::FollowAddedPolygons(std::span<const int32_t> polygons) {
    TraceFailuresOf(kForm, "FollowAddedPolygons", [&] {
        PolygonOrders orders;
        for (const int32_t polygon : polygons) {
            // One coming back comes as it went: without a node, or with the node it had (put
            // back below).
            const QString name = GetEntityName(polygon);
            if (const auto it = goneUnlisted_.find(polygon); it != goneUnlisted_.end()) {
                // The name tells whether the handle still means the same polygon. If it differs,
                // the old record is dropped and the polygon is handled as a new one.
                const bool same = it->second == name;
                goneUnlisted_.erase(it);
                if (same)
                    continue;
            }
            if (const auto it = goneNodeTexts_.find(polygon); it != goneNodeTexts_.end()) {
                // Left for PutBackPolygonNodes at the end, which gives it the kept text.
                if (it->second == name)
                    continue;
                goneNodeTexts_.erase(it);
            }
            const int32_t group = QOR_polygon_get_group(polygon);
            const QString key = TreeNodeKey(EntityPolygon, polygon);
            if (group == 0 || HasNode(key) || !HasNode(TreeNodeKey(EntityGroup, group)))
                continue;
            InsertPolygonNode(group, polygon, name, orders);
            GetSceneHub().TreeNodeAdded.Emit(key);
        }
        PutBackPolygonNodes();
    });
}

// Polygons without a node stay without one; the others pass through goneNodeTexts_ and return
// under the group the engine names now, if that group has a node.
void SceneTreeNodes::FollowMovedPolygons(std::span<const int32_t> polygons) {
    TraceFailuresOf(kForm, "FollowMovedPolygons", [&] {
        // All of them leave first, so each comes back among the others' nodes in the group's
        // order as the engine has it now.
        for (const int32_t polygon : polygons) {
            const QString key = TreeNodeKey(EntityPolygon, polygon);
            if (!HasNode(key))
                continue;
            // Stored here because RemoveNode keeps texts only when a group's node goes.
            goneNodeTexts_[polygon] = NodeText(key);
            RemoveNode(key);
        }
        PutBackPolygonNodes();
    });
}

// Records how each polygon went, with its node's text or as one that had no node, so that
// FollowAddedPolygons can restore the same state.
void SceneTreeNodes::FollowRemovedPolygons(std::span<const int32_t> polygons) {
    TraceFailuresOf(kForm, "FollowRemovedPolygons", [&] {
        for (const int32_t polygon : polygons) {
            const QString key = TreeNodeKey(EntityPolygon, polygon);
            if (HasNode(key)) {
                // Drops an older record of having had no node; FollowAddedPolygons looks at that
                // record first and would bring the polygon back without one.
                goneUnlisted_.erase(polygon);
                goneNodeTexts_[polygon] = NodeText(key);
                RemoveNode(key);
            } else if (!goneNodeTexts_.contains(polygon)) {
                // A node waiting for its group's node stays waiting for the polygon too.
                goneUnlisted_[polygon] = GetEntityName(polygon);
            }
        }
    });
}

// Shows a camera or background folder closed after a removal and gives it its former picture when
// an entity is added.
void SceneTreeNodes::FollowFolderPicture(int32_t kind, bool removed) {
    // A track's folder keeps its picture: its delete leaves the folder as it is.
    const QString folder = kind == EntityCamera       ? kCameraFolder
                           : kind == EntityBackground ? kBackgroundFolder
                                                      : QString();
    if (folder.isEmpty() || !HasNode(folder))
        return;
    if (removed) {
        const QString before = NodeImage(folder);
        // Keeps what an earlier removal remembered: after two deletes in a row the picture from
        // before the first is still the one brought back.
        if (before == kFolderPicture)
            return;
        SetNodeImage(folder, kFolderPicture);
        // Must follow SetNodeImage, which removes the folder's remembered picture.
        folderPictures_.insert(folder, before);
    } else if (folderPictures_.contains(folder)) {
        // value() hands over a copy, so SetNodeImage can drop the remembered entry while using it.
        // The picture is thus restored once per remembering.
        SetNodeImage(folder, folderPictures_.value(folder));
    }
}

// Each handle goes to the end in turn, so the moved ones finish in the order given: with entries
// 1, 2, 3, 4 and handles 2, 1 the folder reads 3, 4, 2, 1.
void SceneTreeNodes::FollowLastInFolder(int32_t kind, std::span<const int32_t> handles) {
    if (kind != EntityCamera && kind != EntityTrack && kind != EntityBackground && kind != EntityLight)
        return;
    TraceFailuresOf(kForm, "FollowLastInFolder", [&] {
        for (const int32_t handle : handles) {
            const QString key = TreeNodeKey(kind, handle);
            if (!HasNode(key))
                continue;
            // A copy, because RemoveNode destroys the node whose parent, text and picture AddNode
            // needs.
            const Node node = Find(key);
            RemoveNode(key);
            AddNode(node.parent, key, node.text, node.image);
        }
    });
}
