/*
 * Checks the keys of scene-tree nodes and the node store built on them. A key joins a kind's
 * prefix with a signed handle, and it also settles which tree a node belongs to, so callers never
 * name the tree when they add one. The store's changes are announced through the scene hub;
 * TreeNotices writes those announcements down as text, in order, and must be connected before the
 * edits it is to hear. The tests then compare both the nodes and the notices, for edits that
 * succeed and for edits that are refused.
 */
#include "math/AppError.h"
#include "scene/EntityType.h"
#include "scene/SceneHub.h"
#include "scene/SceneTreeNodes.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

TEST(TreeNodeKeyTest, KindPrefixAndSignedHandleBothWays) {
    const struct {
        int32_t kind;
        int32_t handle;
        const char* key;
    } cases[] = {
        {EntityGroup, 12, "Group12"},
        {EntityPolygon, 7, "Pol7"},
        {EntityCamera, 3, "Camera3"},
        {EntityTrack, 40, "Track40"},
        {EntityBackground, 41, "Background41"},
        {EntityLight, 42, "Light42"},
        {EntityGroup, std::numeric_limits<int32_t>::min(), "Group-2147483648"},
        {EntityLight, -1, "Light-1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.key, TreeNodeKey(c.kind, c.handle).toStdString());
        EXPECT_EQ(c.kind, TreeNodeKind(QLatin1String(c.key)));
        EXPECT_EQ(c.handle, TreeNodeHandle(QLatin1String(c.key)));
    }
    // A multiple selection has no key prefix, so it gives an empty key.
    EXPECT_EQ("", TreeNodeKey(EntityMultiple, 1).toStdString());
    // Folder keys and letters after the prefix hold no number, and 99999999999 does not fit in 32
    // bits; all of these read as handle 0.
    for (const char* key : {"CAMERA", "LIGHT", "Groupx", "Camera99999999999"})
        EXPECT_EQ(0, TreeNodeHandle(QLatin1String(key))) << key;
    // Prefixes are matched by case: "Track40" above is a track, while "TRACK" is of no kind.
    EXPECT_EQ(0, TreeNodeKind(QStringLiteral("TRACK")));
}

// The hub's tree notices as "added KEY", "removed KEY", "changed KEY", "refilled N".
class TreeNotices {
public:
    TreeNotices() {
        SceneHub& hub = GetSceneHub();
        const auto note = [this](const char* what) {
            // The callbacks write through this pointer, so the object must stay where it was made
            // while they are connected.
            return [this, what](const QString& key) { told.push_back(what + (" " + key.toStdString())); };
        };
        held_.push_back(hub.TreeNodeAdded.Connect(note("added")));
        held_.push_back(hub.TreeNodeRemoved.Connect(note("removed")));
        held_.push_back(hub.TreeNodeChanged.Connect(note("changed")));
        held_.push_back(hub.TreeRefilled.Connect(
            [this](NodeTree tree) { told.push_back("refilled " + std::to_string(static_cast<int>(tree))); }));
    }
    std::vector<std::string> told;

private:
    // Declared after the list of notices and so destroyed before it.
    std::vector<Connection> held_;
};

std::vector<std::string> Keys(const std::vector<QString>& keys) {
    std::vector<std::string> out;
    for (const QString& key : keys)
        out.push_back(key.toStdString());
    return out;
}

TEST(SceneTreeNodesTest, NodesNestByKeyInTheirOwnTreeAndEachChangeIsToldOnce) {
    SceneTreeNodes nodes;
    TreeNotices notices;
    // A parent must exist before its children are added, so the folder comes before the camera.
    nodes.AddNode(QString(), "CAMERA", "Cameras", "Folder");
    nodes.AddNode("CAMERA", "Camera7", "eye", "Cam");
    nodes.AddNode(QString(), "Group1", "outer", "Group");
    nodes.AddNode("Group1", "Group2", "inner", "Group");
    nodes.AddNode("Group2", "Pol3", "floor", "Pol");
    nodes.AddNode(QString(), "Group4", "other", "Group");
    nodes.SetNodeText("Camera7", "lens");
    nodes.SetNodeImage("Group1", "Group Invisible");

    // An empty parent key asks for the top of the group tree only; "CAMERA" is also a top node,
    // but it is listed under its own tree.
    EXPECT_EQ((std::vector<std::string>{"Group1", "Group4"}), Keys(nodes.ChildKeys(QString())));
    EXPECT_EQ((std::vector<std::string>{"CAMERA"}), Keys(nodes.TopKeys(NodeTree::Cameras)));
    EXPECT_EQ((std::vector<std::string>{"Camera7"}), Keys(nodes.ChildKeys("CAMERA")));
    EXPECT_EQ("Group2", nodes.ParentKey("Pol3").toStdString());
    EXPECT_EQ("", nodes.ParentKey("Group1").toStdString());
    EXPECT_EQ("lens", nodes.NodeText("Camera7").toStdString());
    EXPECT_EQ("Group Invisible", nodes.NodeImage("Group1").toStdString());
    // Counts Camera7 and not the folder above it.
    EXPECT_EQ(1, nodes.CameraCount());

    // A node goes with its whole subtree, told once.
    nodes.RemoveNode("Group1");
    for (const char* key : {"Group1", "Group2", "Pol3"})
        EXPECT_FALSE(nodes.HasNode(key)) << key;
    EXPECT_EQ((std::vector<std::string>{"Group4"}), Keys(nodes.ChildKeys(QString())));
    EXPECT_EQ((std::vector<std::string>{"added CAMERA", "added Camera7", "added Group1", "added Group2",
                                        "added Pol3", "added Group4", "changed Camera7", "changed Group1",
                                        "removed Group1"}),
              notices.told);

    notices.told.clear();
    // A reset gives one refill notice, with 0 as the group tree's number, and no separate removal
    // for Group4. The camera tree is left alone.
    nodes.ResetGroups();
    EXPECT_TRUE(nodes.ChildKeys(QString()).empty());
    EXPECT_TRUE(nodes.HasNode("Camera7"));
    EXPECT_EQ((std::vector<std::string>{"refilled 0"}), notices.told);
}

TEST(SceneTreeNodesTest, ARefusedEditChangesNothingAndTellsNothing) {
    SceneTreeNodes nodes;
    nodes.AddNode(QString(), "LIGHT", "Lights", "Folder");
    nodes.AddNode(QString(), "Group1", "outer", "Group");
    // Connected only after the two valid adds, so the list must still be empty when all the
    // refused edits are done.
    TreeNotices notices;
    const struct {
        const char* what;
        std::function<void()> edit;
        int32_t error;
    } cases[] = {
        {"a key of no tree", [&] { nodes.AddNode(QString(), "Teapot1", "t", "Group"); }, errTreeKeyNotFound},
        {"a taken key", [&] { nodes.AddNode(QString(), "Group1", "again", "Group"); }, errTreeKeyNotUnique},
        {"a missing parent", [&] { nodes.AddNode("Group9", "Group2", "inner", "Group"); },
         errTreeKeyNotFound},
        {"a parent in another tree", [&] { nodes.AddNode("LIGHT", "Group2", "inner", "Group"); },
         errTreeKeyNotFound},
        {"an unknown picture", [&] { nodes.AddNode(QString(), "Group2", "inner", "Teapot"); },
         errTreeKeyNotFound},
        {"a picture set unknown", [&] { nodes.SetNodeImage("Group1", "Teapot"); }, errTreeKeyNotFound},
        {"a missing node's text", [&] { nodes.SetNodeText("Group2", "x"); }, errTreeKeyNotFound},
        {"a missing node removed", [&] { nodes.RemoveNode("Light3"); }, errTreeKeyNotFound},
    };
    for (const auto& c : cases) {
        // Stays 0 when an edit throws nothing, so a wrongly accepted edit shows up as 0 against
        // the expected number.
        int32_t error = 0;
        try {
            c.edit();
        } catch (const AppError& e) {
            error = e.Number();
        }
        EXPECT_EQ(c.error, error) << c.what;
    }
    EXPECT_TRUE(notices.told.empty());
    // The edits all ran on the same store, so one look at the end shows whether any of them left a
    // partial change behind.
    EXPECT_EQ((std::vector<std::string>{"Group1"}), Keys(nodes.ChildKeys(QString())));
    EXPECT_EQ("outer", nodes.NodeText("Group1").toStdString());
    EXPECT_EQ("Group", nodes.NodeImage("Group1").toStdString());
    EXPECT_FALSE(nodes.HasNode("Group2"));
}

} // namespace
