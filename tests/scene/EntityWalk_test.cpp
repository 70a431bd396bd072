// The engine's order of each kind, read from the world, against the scene trees' nodes: as the
// nodes follow the document while entities leave the world and come back, and as a fresh fill
// makes them.
#include "engine/Qor.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/EntityWalk.h"
#include "scene/SceneTreeNodes.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class EntityWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        QOR_engine_close();
        before_ = SetCurrentDocument(&doc);
        doc.RootGroup = QOR_group_create("the_world");
    }
    void TearDown() override {
        SetCurrentDocument(before_);
        QOR_engine_close();
    }
    int32_t Group(const char* name, int32_t father) {
        const int32_t g = QOR_group_create(name);
        QOR_group_set_father_group(g, father);
        return g;
    }
    // The entities whose nodes stand below parentKey (the group tree's top level for ""), in
    // order; polygon nodes left out.
    std::vector<int32_t> Nodes(const QString& parentKey) {
        std::vector<int32_t> handles;
        for (const QString& key : doc.TreeNodes().ChildKeys(parentKey))
            if (TreeNodeKind(key) != EntityPolygon)
                handles.push_back(TreeNodeHandle(key));
        return handles;
    }
    static std::string Names(const std::vector<int32_t>& handles) {
        std::string out;
        for (const int32_t h : handles)
            out += (out.empty() ? "" : " ") + GetEntityName(h).toStdString();
        return out;
    }

    Document doc;

private:
    Document* before_ = nullptr;
};

// For each folder, the entities of the world come in the order of their folder's nodes, whether
// the nodes followed them out of the world and back or a fill made them; the walk of the kind
// keeps every entity, in the world or not, at its place.
TEST_F(EntityWalkTest, FolderEntitiesComeInTheirFoldersOrderAfterLeavingAndComingBack) {
    const double at[6] = {0, 0, 0, 10, 0, 0};
    struct Case {
        const char* what;
        int32_t kind;
        const char* folder;
        std::function<int32_t(const char*)> make;
        // A fill of the folder's tree; tracks and backgrounds out of the world named to it.
        std::function<void(const std::vector<int32_t>&)> fill;
    };
    const Case cases[] = {
        {"cameras", EntityCamera, "CAMERA", [](const char* name) { return QOR_camera_create(name); },
         [this](const std::vector<int32_t>&) { doc.TreeNodes().PopulateCameras(); }},
        {"lights", EntityLight, "LIGHT", [&at](const char* name) { return QOR_light_create(name, at); },
         [this](const std::vector<int32_t>&) { doc.TreeNodes().PopulateLights(); }},
        {"tracks", EntityTrack, "TRACK", [&at](const char* name) { return QOR_track_create(name, 0, at, 2); },
         [this](const std::vector<int32_t>& out) { doc.TreeNodes().PopulateCameras(out); }},
        {"backgrounds", EntityBackground, "BACKGROUND",
         [](const char* name) { return QOR_background_create(name, 0); },
         [this](const std::vector<int32_t>& out) { doc.TreeNodes().PopulateCameras(out); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const int32_t w = k.make("W"), x = k.make("X"), y = k.make("Y"), z = k.make("Z");
        const std::vector<int32_t> all{w, x, y, z};
        const QString folder = QLatin1String(k.folder);
        k.fill({});
        const struct Step {
            const char* what;
            std::vector<int32_t> out, back;
            const char* listed;
        } steps[] = {
            {"the second taken out", {x}, {}, "W Y Z"},
            {"the first and last taken out", {w, z}, {}, "Y"},
            {"the last brought back first", {}, {z}, "Y Z"},
            {"the others brought back", {}, {x, w}, "W X Y Z"},
        };
        std::vector<int32_t> outOfWorld;
        for (const Step& s : steps) {
            SCOPED_TRACE(s.what);
            if (!s.out.empty())
                doc.RemoveEntities(k.kind, s.out);
            if (!s.back.empty())
                doc.AddEntities(k.kind, s.back);
            outOfWorld.clear();
            for (const int32_t e : all)
                if (!IsInWorld(k.kind, e))
                    outOfWorld.push_back(e);
            const std::vector<int32_t> listed = EntitiesInWorld(k.kind);
            EXPECT_EQ(s.listed, Names(listed));
            EXPECT_EQ(Nodes(folder), listed) << "the nodes as they followed";
            EXPECT_EQ(doc.TreeNodes().ListedEntities(k.kind), listed);
            EXPECT_EQ(all, EntitiesOf(k.kind));
            k.fill(outOfWorld);
            EXPECT_EQ(Nodes(folder), listed) << "the nodes of a fresh fill";
        }
    }
    EXPECT_TRUE(doc.TreeNodes().ListedEntities(EntityPolygon).empty());
    EXPECT_TRUE(EntitiesOf(EntityMultiple).empty());
}

// The groups below a father come in the order of its node's children, and the groups at the top
// level of the group tree in the order of its top-level nodes (a group without a name has no node,
// and its sub groups have theirs there), whichever way the groups left the world and came back or
// moved, as the nodes followed and as a fresh fill makes them.
TEST_F(EntityWalkTest, GroupsComeInTheirTreesOrderBelowEachFatherAndAtTheTopLevel) {
    const int32_t root = doc.RootGroup;
    const int32_t a = Group("A", root);
    const int32_t a1 = Group("A1", a);
    const int32_t a2 = Group("A2", a);
    const int32_t b = Group("B", root);
    const int32_t u = Group("", root);
    const int32_t u1 = Group("U1", u);
    const int32_t u11 = Group("U11", u1);
    const int32_t c = Group("C", root);
    const std::vector<int32_t> named{a, a1, a2, b, u1, u11, c};
    struct Case {
        const char* what;
        std::function<void()> run;
        const char* top;
    };
    const auto one = [](int32_t g) { return std::vector<int32_t>{g}; };
    const Case cases[] = {
        {"as made", [] {}, "A B U1 C"},
        {"a middle group taken out and brought back",
         [&] {
             doc.RemoveGroups(one(b));
             doc.AddGroups(one(b), root);
         },
         "A B U1 C"},
        {"a sub group taken out and brought back below another father",
         [&] {
             doc.RemoveGroups(one(a1));
             doc.AddGroups(one(a1), c);
         },
         "A B U1 C"},
        {"the first group moved below the unnamed one", [&] { doc.ReparentGroups(one(a), u); }, "B A U1 C"},
        {"the unnamed group taken out", [&] { doc.RemoveGroups(one(u)); }, "A B C"},
        {"the unnamed group taken out and brought back below a named one",
         [&] {
             doc.RemoveGroups(one(u));
             doc.AddGroups(one(u), b);
         },
         "A B U1 C"},
        {"a group moved out of the unnamed one and back",
         [&] {
             doc.ReparentGroups(one(u1), root);
             doc.ReparentGroups(one(u1), u);
         },
         "A B U1 C"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        for (const int32_t g : {a, b, u, c})
            QOR_group_set_father_group(g, root);
        QOR_group_set_father_group(a1, a);
        QOR_group_set_father_group(a2, a);
        QOR_group_set_father_group(u1, u);
        QOR_group_set_father_group(u11, u1);
        doc.TreeNodes().PopulateGroups();
        k.run();
        for (const bool fresh : {false, true}) {
            SCOPED_TRACE(fresh ? "a fresh fill" : "the nodes as they followed");
            if (fresh)
                doc.TreeNodes().PopulateGroups();
            const std::vector<int32_t> top = Nodes(QString());
            EXPECT_EQ(k.top, Names(top));
            EXPECT_EQ(top, doc.TreeNodes().ListedEntities(EntityGroup));
            for (const int32_t g : named) {
                const QString key = TreeNodeKey(EntityGroup, g);
                if (doc.TreeNodes().HasNode(key)) {
                    std::vector<int32_t> shown = SubGroupsOf(g);
                    std::erase(shown, u);
                    EXPECT_EQ(Nodes(key), shown) << GetEntityName(g).toStdString();
                }
                EXPECT_FALSE(doc.TreeNodes().HasNode(TreeNodeKey(EntityGroup, u)));
            }
        }
    }
}

} // namespace
