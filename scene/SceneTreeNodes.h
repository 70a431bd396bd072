#pragma once

#include "app/Notifier.h"
#include "scene/EntityWalk.h"

#include <QHash>
#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

// The nodes of the world's three scene trees (groups, cameras, lights), held by the world
// document: the commands edit and read them here, and the workspace panel's trees mirror them
// from the scene hub's notices (TreeNodeAdded, TreeNodeRemoved, TreeNodeChanged, TreeRefilled).
// Every entity node is named by its key: the kind's prefix ("Group", "Pol", "Camera", "Track",
// "Background", "Light") followed by the engine handle as a signed decimal number; the folders of
// the camera and light trees are "CAMERA", "TRACK", "BACKGROUND" and "LIGHT". The key alone tells
// which tree holds the node, and each key is unique over the three trees.
//
// A node shows a hidden picture ("Group Invisible", "Cam Invisible", "Light Invisible") while its
// entity is hidden in the world (scene/HiddenEntities): the nodes follow the document's notices.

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
// The key of the folder that lists the cameras, tracks, backgrounds or lights (kind); "" for any
// other kind.
QString TreeFolderKey(int32_t kind);

// The three trees: groups and polygons; cameras, tracks, backgrounds and their folders; lights
// and their folder.
enum class NodeTree : int32_t { Groups, Cameras, Lights };
// The tree a key belongs to; false for a key of none.
bool TreeOfKey(const QString& key, NodeTree& tree);

// The three trees' nodes by key. A key that no node has raises errTreeKeyNotFound ("Element not
// found"); adding a key that a node has already raises errTreeKeyNotUnique; a picture that the
// workspace image list does not have raises errTreeKeyNotFound.
class Document;

class SceneTreeNodes {
public:
    SceneTreeNodes();
    ~SceneTreeNodes();
    SceneTreeNodes(const SceneTreeNodes&) = delete;
    SceneTreeNodes& operator=(const SceneTreeNodes&) = delete;

    bool HasNode(const QString& key) const;
    QString NodeText(const QString& key) const;
    void SetNodeText(const QString& key, const QString& text);
    // The key of the node's picture in the workspace image list.
    QString NodeImage(const QString& key) const;
    void SetNodeImage(const QString& key, const QString& image);
    // Adds a node below parentKey's node, or at the top level of the key's tree when parentKey
    // is empty: a group's node where a fill from the engine puts it among the group nodes there
    // (before any polygon node), any other node last.
    void AddNode(const QString& parentKey, const QString& key, const QString& text, const QString& image);
    // Removes the node with its whole subtree.
    void RemoveNode(const QString& key);
    // The group tree's nodes of every group below father, for a command that has just added
    // father's own node, named fatherName, and whose sub groups have no nodes yet: each direct
    // sub group below father's node, or at the top level when fatherName is empty, then the same
    // for each of them with its own name; a group without a name gets none, and a disabled
    // group's node shows it hidden. Father's node
    // missing (while fatherName is not empty) or a sub group's node existing already raises, as
    // failed in "trwGroupView_PopulateRecursive"; the nodes made before stay.
    void PopulateGroupsBelow(int32_t father, const QString& fatherName);
    // The keys of the node's children in tree order; with an empty parentKey, the keys of the
    // group tree's top-level nodes (the groups directly below the root group).
    std::vector<QString> ChildKeys(const QString& parentKey) const;
    // The key of the node's parent ("" at the top level).
    QString ParentKey(const QString& key) const;

    // The keys of a tree's top-level nodes in order.
    const std::vector<QString>& TopKeys(NodeTree tree) const;

    // Filling from the engine after a world was opened, made or added, and emptying. Each tree
    // is told as one TreeRefilled.
    // The group tree: no nodes.
    void ResetGroups();
    // The group tree: one node per group below the root group that has a name, nested as the
    // engine nests them, siblings in the engine's order (picture "Group", or "Group Invisible"
    // for a disabled group); a group without a name has none, and its sub groups' nodes stand at
    // the top level. The engine's group list is read once.
    void PopulateGroups();
    // The camera tree: the three folders alone, in the order "CAMERA", "BACKGROUND", "TRACK".
    void ResetCameras();
    // The camera tree: folders in the order "CAMERA", "TRACK", "BACKGROUND", each followed by its
    // entities in the engine's order. Every camera gets a marker (the callers empty the marker
    // table first); a camera not saved with the world keeps a hidden marker and gets no node.
    // Tracks and backgrounds are given save flag 1 and a node, except those listed in outOfWorld,
    // which stay out of the saved world and the tree.
    void PopulateCameras(const std::vector<int32_t>& outOfWorld = {});
    // The light tree: the folder alone.
    void ResetLights();
    // The light tree and markers: the marker table is emptied, every light gets an
    // omnidirectional marker, and each light saved with the world a node, in the engine's order.
    // An engine library without the light save-flag function ends the fill with a warning in the
    // error log.
    void PopulateLights();
    // Gives the folders the names of the interface language in force, keeping their nodes.
    void RenameFolders();
    // How many scene cameras the "CAMERA" folder lists.
    int32_t CameraCount() const;
    // The entities of kind that the trees list where Select All and the selection window look, in
    // the trees' order: the groups at the group tree's top level, or the cameras, tracks,
    // backgrounds or lights of their folder. What is in the world without a node (a plug-in's
    // entity it never listed) is not among them. Nothing for any other kind.
    std::vector<int32_t> ListedEntities(int32_t kind) const;

private:
    struct Node {
        QString text;
        QString image;
        QString parent;
        std::vector<QString> children;
    };

    // Where each group below the root group comes in a fill: the fill's walk, sub groups in the
    // engine's order (the order of QOR_group_get_first_group and QOR_group_get_next). Sibling
    // nodes of groups stand in the order of their ranks.
    using FillRanks = std::unordered_map<int32_t, std::size_t>;
    static FillRanks RanksOf(const SubGroupLists& subGroups);
    // Where each camera, light, track or background (kind) comes in its folder in a fill: the
    // engine's order of that kind.
    static FillRanks FolderRanks(int32_t kind);

    const Node& Find(const QString& key) const;
    Node& Find(const QString& key);
    // Adds without telling; the caller tells TreeNodeAdded for the subtree's top. A group's node
    // goes before the polygon nodes among its siblings and, with ranks, after the group nodes
    // of lower rank only; any other node goes last or, with ranks, after the siblings of lower
    // rank only.
    void Insert(const QString& parentKey, const QString& key, const QString& text, const QString& image,
                const FillRanks* ranks = nullptr);
    // The node of a group in the world, with the nodes below it, at its place below its father's
    // node (at the top level for the root group or an unnamed father); nothing when that node
    // is missing.
    void AddGroupNode(int32_t group, const FillRanks& ranks);
    // Removes the top-level nodes of groups below any of groups: the sub groups of an unnamed
    // group, which a fill puts at the top level.
    void RemoveTopNodesBelow(std::span<const int32_t> groups);
    std::vector<QString>& SiblingsOf(const QString& key, const QString& parentKey);
    void Clear(NodeTree tree);
    void AddSubGroups(int32_t father, const QString& fatherName, bool allTopLevel);
    // The nodes of polygons that lost theirs with their group's node or when they left the
    // world, put back below their group's node where it shows again.
    void PutBackPolygonNodes();
    // Groups the document moved: each one's node, with the nodes below it, is made again at its
    // place below its father's node, so the tree is the one a fill makes; the other nodes stay as
    // they are. Nodes take their hidden mark from the engine. A group out of the world, or whose
    // father has no node, keeps none.
    void FollowGroups(std::span<const int32_t> groups);
    // Entities the document changed in place: the nodes they have show their hidden mark as the
    // engine has it.
    void FollowHiddenMarks(int32_t kind, std::span<const int32_t> handles);
    // Groups the document took out of the world lose their nodes, with the nodes below them and
    // those of their sub groups at the top level (an unnamed group's).
    void FollowRemovedGroups(std::span<const int32_t> groups);
    // Groups the document brought into the world get their nodes as a fill from the engine makes
    // them: at their place below their father's node (at the top level for the root group), with
    // the nodes below them. Below a father the tree does not list (a plug-in's group it never
    // listed) a group stays unlisted too: it is in the world all the same.
    void FollowAddedGroups(std::span<const int32_t> groups);
    // Cameras, lights, tracks or backgrounds the document took out of the world lose their nodes;
    // those it brought in get theirs where a fill puts them in their folder, in the engine's
    // order, their hidden mark read from the world.
    void FollowRemovedEntities(int32_t kind, std::span<const int32_t> handles);
    void FollowAddedEntities(int32_t kind, std::span<const int32_t> handles);
    // A renamed entity: its node, where it has one, shows the engine's name.
    void FollowName(int32_t handle);

    // The group's own polygons by their place in its engine order, read once per group a call
    // needs (a polygon node goes below its group's node where the engine has the polygon).
    using PolygonOrders = std::unordered_map<int32_t, std::unordered_map<int32_t, std::size_t>>;
    // Adds a polygon's node below its group's node before the first polygon node whose polygon
    // comes later in the group, without telling.
    void InsertPolygonNode(int32_t group, int32_t polygon, const QString& text, PolygonOrders& orders);
    // Polygons the document took out of the world lose their nodes, the texts kept (and which of
    // them had none) for when they come back. Polygons it brought into a group: one taken out
    // before gets back the node it had, showing its text, or none when it had none; one new to
    // the world gets a node showing the engine's name. Either only where its group has a node.
    void FollowAddedPolygons(std::span<const int32_t> polygons);
    void FollowRemovedPolygons(std::span<const int32_t> polygons);
    // Whether the document telling the scene hub now owns these trees: another document's
    // notices leave them as they are.
    bool FollowsTeller() const;
    // The world the trees follow: the telling document's, else the current one's.
    static const Document& World();
    // Polygons the document moved to other groups or places: the nodes they have go below their
    // groups' nodes at their places in the groups' order, or wait for those nodes to show.
    void FollowMovedPolygons(std::span<const int32_t> polygons);
    // A camera or background taken out of the world leaves its folder showing the picture a
    // fill gives it ("Folder"); one brought in gives the folder back the picture it had then,
    // unless the folder's picture was set since.
    void FollowFolderPicture(int32_t kind, bool removed);
    QHash<QString, QString> folderPictures_;
    // Cameras, tracks, backgrounds or lights the document put last in their folders: their
    // nodes go last, with the text and picture they show.
    void FollowLastInFolder(int32_t kind, std::span<const int32_t> handles);

    QHash<QString, Node> nodes_;
    std::array<std::vector<QString>, 3> top_;
    // A polygon taken out of the world leaves the group tree, its node's text kept until the
    // polygon comes back, when the node comes back below its group's node; so do the polygon
    // nodes below a group's node taken out, when the group's node comes back; a polygon moved to
    // another group takes its node there.
    std::unordered_map<int32_t, QString> goneNodeTexts_;
    // Polygons taken out of the world that had no node, with their engine names then: they come
    // back without one. A polygon of another name under the handle is another polygon.
    std::unordered_map<int32_t, QString> goneUnlisted_;
    Connection entitiesMoved_;
    Connection entitiesChanged_;
    Connection entitiesRemoved_;
    Connection entitiesAdded_;
    Connection entityRenamed_;
};

// The current world document's trees; null while there is no document.
SceneTreeNodes* GetSceneTreeNodes();
// The trees; an internal error when there is no document.
SceneTreeNodes& RequireSceneTreeNodes();
