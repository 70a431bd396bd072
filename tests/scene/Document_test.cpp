// The world document: its parts made on first use and gone with it, the parts before its own
// members, and the one accessor to the current document.
#include "engine/Qor.h"
#include "math/AppError.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/HiddenEntities.h"
#include "scene/MultipleSelection.h"
#include "scene/PolygonDelete.h"
#include "scene/SceneHub.h"
#include "scene/SceneTreeNodes.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// What the parts saw as they went, in order.
std::vector<std::string>& Goings() {
    static std::vector<std::string> goings;
    return goings;
}

// A part that notes its going and whether the document's selection was still there then.
struct Noting {
    std::string name;
    Document* document = nullptr;
    ~Noting() {
        if (!name.empty())
            Goings().push_back(
                name + (document && document->Sel().SelObjects().NumOfCams() == 1 ? "+selection" : ""));
    }
};
struct First : Noting {};
struct Second : Noting {};

// Makes a document current for one test and puts the one before back.
class CurrentDocumentTest : public ::testing::Test {
protected:
    void SetUp() override { before_ = CurrentDocument(); }
    void TearDown() override { SetCurrentDocument(before_); }

private:
    Document* before_ = nullptr;
};

TEST(DocumentTest, APartIsMadeOnFirstUseAndIsTheSameThereafter) {
    Document doc;
    int& value = doc.Part<int>();
    EXPECT_EQ(0, value);
    value = 7;
    EXPECT_EQ(&value, &doc.Part<int>());
    EXPECT_EQ(7, doc.Part<int>());
    Document other;
    EXPECT_EQ(0, other.Part<int>()) << "each document has its own parts";
}

TEST(DocumentTest, PartsGoWithTheDocumentTheLastMadeFirstWhileItsMembersStillStand) {
    Goings().clear();
    {
        Document doc;
        MultipleSelection members;
        members.AddCamHandles(5);
        doc.Sel().SelectQuietly(EntityMultiple, 0);
        doc.Sel().SetMembersQuietly(members);
        for (Noting* part : std::initializer_list<Noting*>{&doc.Part<First>(), &doc.Part<Second>()}) {
            part->name = part == &doc.Part<First>() ? "first" : "second";
            part->document = &doc;
        }
        EXPECT_TRUE(Goings().empty());
    }
    EXPECT_EQ((std::vector<std::string>{"second+selection", "first+selection"}), Goings());
}

TEST_F(CurrentDocumentTest, TheCurrentDocumentIsTheOneItsOwnerSet) {
    Document a;
    Document b;
    SetCurrentDocument(&a);
    EXPECT_EQ(&a, &Doc());
    EXPECT_EQ(&a, SetCurrentDocument(&b));
    EXPECT_EQ(&b, &Doc());
    EXPECT_EQ(&b, CurrentDocument());
}

TEST_F(CurrentDocumentTest, WithoutADocumentReachingItIsAnError) {
    SetCurrentDocument(nullptr);
    EXPECT_EQ(nullptr, CurrentDocument());
    EXPECT_THROW(Doc(), AppError);
}

TEST(DocumentTest, ANewDocumentHoldsNothingOfAWorld) {
    Document doc;
    EXPECT_EQ(0, doc.Sel().SelectedEntityType());
    EXPECT_EQ(0, doc.Sel().SelectedEntity());
    EXPECT_EQ(0, doc.RootGroup);
    EXPECT_EQ(0, doc.Sel().NumOfSelPols());
    EXPECT_EQ(0, doc.AddedWorldGrp);
    EXPECT_TRUE(doc.CurrentWorldFile.isEmpty());
    EXPECT_EQ(0, doc.Sel().SelObjects().TotalEntities());
    EXPECT_EQ(0, doc.Sel().PrevSelectedEntityType());
    EXPECT_EQ(MaxSelPols, doc.Sel().SelPolsArray().Limit());
}

// A current document over a world of groups A (with A1 below it), B and C below a root group,
// its group tree filled, and the hub's coarse notices written down as
// "moved|changed|removed|added KIND:H,H", with "left KIND:H" and "back KIND:H" for each entity
// leaving the world or coming into it.
class DocumentOperationsTest : public CurrentDocumentTest {
protected:
    void SetUp() override {
        CurrentDocumentTest::SetUp();
        SetCurrentDocument(&doc);
        doc.RootGroup = QOR_group_create("the_world");
        a = Group("A", doc.RootGroup);
        a1 = Group("A1", a);
        b = Group("B", doc.RootGroup);
        c = Group("C", doc.RootGroup);
        doc.TreeNodes().PopulateGroups();
        const auto note = [this](const char* what) {
            return [this, what](int32_t kind, std::span<const int32_t> handles) {
                std::string line = std::string(what) + " " + std::to_string(kind) + ":";
                for (const int32_t h : handles)
                    line += Name(h) + ",";
                told.push_back(line);
            };
        };
        held.push_back(GetSceneHub().EntitiesMoved.Connect(note("moved")));
        held.push_back(GetSceneHub().EntitiesChanged.Connect(note("changed")));
        held.push_back(GetSceneHub().EntitiesRemoved.Connect(note("removed")));
        held.push_back(GetSceneHub().EntitiesAdded.Connect(note("added")));
        held.push_back(GetSceneHub().EntityLeftWorld.Connect([this](int32_t kind, int32_t handle) {
            told.push_back("left " + std::to_string(kind) + ":" + Name(handle));
        }));
        held.push_back(GetSceneHub().EntityBackInWorld.Connect([this](int32_t kind, int32_t handle) {
            told.push_back("back " + std::to_string(kind) + ":" + Name(handle));
        }));
    }
    void TearDown() override {
        held.clear();
        for (const int32_t g : {a1, a, b, c, doc.RootGroup})
            QOR_group_delete_members(g);
        CurrentDocumentTest::TearDown();
    }
    static int32_t Group(const char* name, int32_t father) {
        const int32_t g = QOR_group_create(name);
        QOR_group_set_father_group(g, father);
        return g;
    }
    static std::string Name(int32_t group) { return GetEntityName(group).toStdString(); }
    // The group tree as "name[children]", from the document's nodes; hidden ones marked "*".
    std::string Tree(const QString& parent = QString()) { return TreeOf(doc, parent); }
    static std::string TreeOf(Document& d, const QString& parent = QString()) {
        std::string out;
        for (const QString& key : d.TreeNodes().ChildKeys(parent)) {
            out += out.empty() ? "" : " ";
            out += d.TreeNodes().NodeText(key).toStdString();
            if (d.TreeNodes().NodeImage(key) == QStringLiteral("Group Invisible"))
                out += "*";
            if (!d.TreeNodes().ChildKeys(key).empty())
                out += "[" + TreeOf(d, key) + "]";
        }
        return out;
    }
    static std::string Order(int32_t father) {
        std::string out;
        for (const int32_t g : ChildGroups(father))
            out += Name(g);
        return out;
    }

    Document doc;
    int32_t a = 0, a1 = 0, b = 0, c = 0;
    std::vector<std::string> told;
    std::vector<Connection> held;
};

// Reparenting changes the engine and tells once; the tree follows the notice, and the order
// handed back puts the father's groups where they were.
TEST_F(DocumentOperationsTest, ReparentingMovesTheGroupsTellsOnceAndTheTreeFollows) {
    const std::vector<int32_t> before = ChildGroups(doc.RootGroup);
    ASSERT_EQ("ABC", Order(doc.RootGroup));
    const int32_t moved[] = {b};
    doc.ReparentGroups(moved, a);
    EXPECT_EQ(a, QOR_group_get_father_group(b));
    EXPECT_EQ((std::vector<std::string>{"moved 1:B,"}), told);
    // B's new father keeps its place among its siblings.
    EXPECT_EQ("A[A1 B] C", Tree());

    told.clear();
    doc.ReparentGroups(moved, doc.RootGroup, before);
    EXPECT_EQ("ABC", Order(doc.RootGroup));
    EXPECT_EQ((std::vector<std::string>{"moved 1:B,C,"}), told) << "B, then C put back after it";
    EXPECT_EQ("A[A1] B C", Tree());
}

// Hiding changes the engine, which alone tells whether a group is hidden; the tree's picture
// follows the notice.
TEST_F(DocumentOperationsTest, HiddenIsReadFromTheWorldAndTheTreesPictureFollows) {
    const int32_t hidden[] = {a, c};
    doc.SetHidden(EntityGroup, hidden, true);
    EXPECT_EQ(1, QOR_group_is_disable(a));
    EXPECT_TRUE(IsGrpHidden(a));
    EXPECT_FALSE(IsGrpHidden(b));
    EXPECT_EQ((std::vector<std::string>{"changed 1:A,C,"}), told);
    EXPECT_EQ("A*[A1] B C*", Tree());
    HideUnhideGroup(a, false);
    EXPECT_FALSE(IsGrpHidden(a));
    EXPECT_EQ("A[A1] B C*", Tree());
    // A picture alone hides nothing.
    doc.TreeNodes().SetNodeImage(TreeNodeKey(EntityGroup, b), QStringLiteral("Group Invisible"));
    EXPECT_FALSE(IsGrpHidden(b));
    // A group out of the world is not hidden, whatever the engine holds of it.
    QOR_group_set_father_group(c, 0);
    EXPECT_FALSE(IsGrpHidden(c));
}

// The group tree as a fill from the world makes it, beside the tree as it stands.
std::string FreshTree(Document& doc, const std::function<std::string()>& tree) {
    doc.TreeNodes().PopulateGroups();
    return tree();
}

// Taking groups out and bringing them back changes the engine and tells once; the tree follows
// the notices and ends as a fill from the world would make it.
TEST_F(DocumentOperationsTest, RemovingAndAddingGroupsTellsOnceAndTheTreeFollowsTheWorld) {
    const int32_t gone[] = {a, c};
    doc.RemoveGroups(gone);
    EXPECT_EQ(0, QOR_group_get_father_group(a));
    EXPECT_EQ(1, QOR_group_is_disable(c));
    EXPECT_EQ(a, QOR_group_get_father_group(a1)) << "sub groups stay below the group taken out";
    EXPECT_EQ((std::vector<std::string>{"removed 1:A,C,", "left 1:A", "left 1:C"}), told);
    EXPECT_EQ("B", Tree());
    EXPECT_EQ("B", FreshTree(doc, [this] { return Tree(); }));

    told.clear();
    const int32_t back[] = {a};
    doc.AddGroups(back, b);
    EXPECT_EQ(b, QOR_group_get_father_group(a));
    EXPECT_EQ(0, QOR_group_is_disable(a));
    EXPECT_EQ((std::vector<std::string>{"added 1:A,", "back 1:A"}), told);
    const std::string followed = Tree();
    EXPECT_EQ("B[A[A1]]", followed);
    EXPECT_EQ(followed, FreshTree(doc, [this] { return Tree(); }));

    // Father 0 means the root group; a group comes back shown, whatever it was before.
    QOR_group_disable(c, 1);
    const int32_t shown[] = {c};
    doc.AddGroups(shown, 0);
    EXPECT_EQ(doc.RootGroup, QOR_group_get_father_group(c));
    EXPECT_EQ("B[A[A1]] C", Tree());
}

// Each group operation leaves the nodes as a fill from the world makes them, siblings in the
// fill's order: a group moved or brought back takes its place among its siblings, and a father
// that gets a group keeps its own place.
TEST_F(DocumentOperationsTest, GroupOperationsLeaveTheNodesInTheOrderAFillGives) {
    const auto arrange = [this] {
        for (const int32_t g : {a, b, c})
            QOR_group_set_father_group(g, doc.RootGroup);
        QOR_group_set_father_group(a1, a);
        doc.TreeNodes().PopulateGroups();
    };
    struct Case {
        const char* what;
        std::function<void()> run;
        const char* expected;
    };
    const Case cases[] = {
        {"a middle group taken out and brought back",
         [this] {
             const int32_t g[] = {b};
             doc.RemoveGroups(g);
             doc.AddGroups(g, doc.RootGroup);
         },
         "A[A1] B C"},
        {"a group moved below the first", [this] { doc.ReparentGroups(std::vector<int32_t>{b}, a); },
         "A[A1 B] C"},
        {"two groups moved below the middle one",
         [this] {
             doc.ReparentGroups(std::vector<int32_t>{c, a}, b);
         },
         "B[A[A1] C]"},
        {"the first group moved below the last and back",
         [this] {
             doc.ReparentGroups(std::vector<int32_t>{a}, c);
             doc.ReparentGroups(std::vector<int32_t>{a}, doc.RootGroup);
         },
         "A[A1] B C"},
        {"a father told alone", [this] { doc.ReparentGroups({}, a); }, "A[A1] B C"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        arrange();
        k.run();
        const std::string followed = Tree();
        EXPECT_EQ(k.expected, followed);
        EXPECT_EQ(followed, FreshTree(doc, [this] { return Tree(); }));
    }
    arrange();
}

// A group brought in below a father that is in the world but that the tree does not list (a
// plug-in's, never listed) is in the world without a node; the round of notices goes on to the
// listeners after the tree.
TEST_F(DocumentOperationsTest, AGroupBroughtInBelowAnUnlistedFatherIsInTheWorldWithoutANode) {
    const int32_t unlisted[] = {b};
    doc.UnlistEntities(EntityGroup, unlisted);
    const int32_t gone[] = {a};
    doc.RemoveGroups(gone);
    told.clear();
    doc.AddGroups(gone, b);
    EXPECT_EQ(b, QOR_group_get_father_group(a));
    EXPECT_TRUE(IsGroupInWorld(a));
    EXPECT_EQ((std::vector<std::string>{"added 1:A,", "back 1:A"}), told);
    EXPECT_FALSE(doc.TreeNodes().HasNode(TreeNodeKey(EntityGroup, a)));
    EXPECT_EQ("C", Tree());
}

// A group without a name has its sub groups' nodes at the top level: they go with it too.
TEST_F(DocumentOperationsTest, RemovingAnUnnamedGroupTakesItsSubGroupsNodesAtTheTopLevel) {
    const int32_t unnamed = Group("", doc.RootGroup);
    const int32_t below = Group("U1", unnamed);
    doc.TreeNodes().PopulateGroups();
    ASSERT_TRUE(doc.TreeNodes().HasNode(TreeNodeKey(EntityGroup, below)));
    const int32_t gone[] = {unnamed};
    doc.RemoveGroups(gone);
    EXPECT_FALSE(doc.TreeNodes().HasNode(TreeNodeKey(EntityGroup, below)));
    EXPECT_EQ("A[A1] B C", Tree());
    doc.AddGroups(gone, doc.RootGroup);
    const std::string followed = Tree();
    EXPECT_EQ(followed, FreshTree(doc, [this] { return Tree(); }));
    QOR_group_delete_members(below);
    QOR_group_delete_members(unnamed);
}

// Cameras, lights, tracks and backgrounds leave the world and come back through the document,
// which tells each once, coarsely and then entity by entity; a node brought back stands where a
// fill from the world puts it in its folder, whichever place it had there.
TEST_F(DocumentOperationsTest, FolderEntitiesLeaveAndComeBackToldOnceAndTheirNodesInTheFillsOrder) {
    struct Case {
        const char* what;
        int32_t kind;
        const char* folder;
        std::function<int32_t(const char*)> make;
        std::function<int32_t(int32_t)> saved;
        std::function<void(int32_t)> destroy;
        std::function<void()> fill;
    };
    const double at[6] = {0, 0, 0, 10, 0, 0};
    const Case cases[] = {
        {"cameras", EntityCamera, "CAMERA",
         [](const char* name) {
             const int32_t c = QOR_camera_create(name);
             QOR_camera_set_save_flag(c, 1);
             return c;
         },
         QOR_camera_get_save_flag, [](int32_t c) { QOR_camera_delete(c); },
         [this] { doc.TreeNodes().PopulateCameras(); }},
        {"lights", EntityLight, "LIGHT",
         [&at](const char* name) {
             const int32_t l = QOR_light_create(name, at);
             QOR_light_set_save_flag(l, 1);
             return l;
         },
         QOR_light_get_save_flag, [](int32_t l) { QOR_light_delete(l); },
         [this] { doc.TreeNodes().PopulateLights(); }},
        {"tracks", EntityTrack, "TRACK", [&at](const char* name) { return QOR_track_create(name, 0, at, 2); },
         QOR_track_get_save_flag, [](int32_t t) { QOR_track_delete(t); },
         [this] { doc.TreeNodes().PopulateCameras(); }},
        {"backgrounds", EntityBackground, "BACKGROUND",
         [](const char* name) { return QOR_background_create(name, 0); }, QOR_background_get_save_flag,
         [](int32_t b) { QOR_background_delete(b); }, [this] { doc.TreeNodes().PopulateCameras(); }},
    };
    for (const Case& k : cases) {
        const std::vector<int32_t> made = {k.make("X"), k.make("Y"), k.make("Z")};
        const QString folder = QLatin1String(k.folder);
        const std::string kind = std::to_string(k.kind);
        // The folder's nodes by their texts, in order.
        const auto shown = [&] {
            std::string out;
            for (const QString& key : doc.TreeNodes().ChildKeys(folder))
                out += doc.TreeNodes().NodeText(key).toStdString() + " ";
            return out;
        };
        for (const int32_t entity : made) {
            SCOPED_TRACE(std::string(k.what) + ", " + Name(entity) + " taken out and brought back");
            k.fill();
            const std::string filled = shown();
            const QString key = TreeNodeKey(k.kind, entity);
            ASSERT_TRUE(doc.TreeNodes().HasNode(key));
            const int32_t handles[] = {entity};
            told.clear();
            doc.RemoveEntities(k.kind, handles);
            EXPECT_EQ(0, k.saved(entity));
            EXPECT_FALSE(doc.TreeNodes().HasNode(key));
            EXPECT_EQ((std::vector<std::string>{"removed " + kind + ":" + Name(entity) + ",",
                                                "left " + kind + ":" + Name(entity)}),
                      told);
            told.clear();
            doc.AddEntities(k.kind, handles);
            EXPECT_EQ(1, k.saved(entity));
            EXPECT_EQ((std::vector<std::string>{"added " + kind + ":" + Name(entity) + ",",
                                                "back " + kind + ":" + Name(entity)}),
                      told);
            EXPECT_EQ(filled, shown()) << "the node stands where a fill puts it";
        }
        for (const int32_t entity : made)
            k.destroy(entity);
    }
}

// Polygons come into a group and leave the world through the document, telling once; their nodes
// show the engine's names below the group's node. A polygon put back at its place in the group
// (an undone delete or cut) gets its node back at the same place among the polygon nodes.
TEST_F(DocumentOperationsTest, PolygonNodesFollowTheGroupsPolygonsInTheirOrder) {
    std::vector<int32_t> polygons;
    for (const char* name : {"p", "q", "r"}) {
        polygons.push_back(QOR_polygon_create());
        QOR_polygon_set_name(polygons.back(), name);
    }
    doc.AddPolygons(a, polygons);
    EXPECT_EQ((std::vector<std::string>{"added 7:p,q,r,"}), told);
    EXPECT_EQ(a, QOR_polygon_get_group(polygons[1]));
    EXPECT_EQ("A[A1 p q r] B C", Tree());

    int32_t q[] = {0, polygons[1]};
    const std::vector<PolygonPlace> places = PolygonPlaces(q, 1);
    FakeDeletePols(doc, q, 1);
    EXPECT_EQ("A[A1 p r] B C", Tree());
    UnDeletePolsInPlace(doc, q, 1, places);
    EXPECT_EQ("A[A1 p q r] B C", Tree());

    told.clear();
    doc.RemovePolygons(std::span<const int32_t>(polygons).first(2));
    EXPECT_EQ((std::vector<std::string>{"removed 7:p,q,"}), told);
    EXPECT_EQ(0, QOR_polygon_get_group(polygons[0]));
    EXPECT_EQ(1, QOR_polygon_is_disabled(polygons[0]));
    EXPECT_EQ("A[A1 r] B C", Tree());
    for (const int32_t p : polygons)
        QOR_polygon_delete(p);
}

// A fake delete passes over entries that name no polygon or lie beyond the list, and takes the
// others out; a failure of what follows the removal is not swallowed but reaches the caller, whose
// error handling tells it, the polygons already out of the world.
TEST_F(DocumentOperationsTest, AFakeDeletePassesOverEmptyEntriesAndLetsAFollowersFailureThrough) {
    std::vector<int32_t> polygons;
    for (const char* name : {"p", "q"}) {
        polygons.push_back(QOR_polygon_create());
        QOR_polygon_set_name(polygons.back(), name);
    }
    doc.AddPolygons(a, polygons);
    int32_t list[] = {0, polygons[0], 0};
    told.clear();
    FakeDeletePols(doc, list, 5);
    EXPECT_EQ((std::vector<std::string>{"removed 7:p,"}), told);
    EXPECT_EQ("A[A1 q] B C", Tree());

    int32_t other[] = {0, polygons[1]};
    const Connection failing = GetSceneHub().EntitiesRemoved.Connect([](int32_t, std::span<const int32_t>) {
        throw AppError(errInvalidArgument, QStringLiteral("Invalid procedure call or argument"));
    });
    EXPECT_THROW(FakeDeletePols(doc, other, 1), AppError);
    EXPECT_EQ(0, QOR_polygon_get_group(polygons[1]));
    EXPECT_EQ(1, QOR_polygon_is_disabled(polygons[1]));
    for (const int32_t p : polygons)
        QOR_polygon_delete(p);
}

// The names of group's own polygons in the engine's order.
std::string OwnPolygons(int32_t group) {
    std::string out;
    for (int32_t p = QOR_group_get_first_polygon(group); p != 0; p = QOR_group_get_next_polygon(group, p))
        if (QOR_polygon_get_group(p) == group)
            out += GetEntityName(p).toStdString();
    return out;
}

// Polygons moved to another group, picked out of their order, and put back at their places (as
// an undone detach does) and moved again (its redo): each move changes the engine and tells once,
// and the polygon nodes stand below their groups' nodes in the groups' order.
TEST_F(DocumentOperationsTest, MovedPolygonsTellOnceAndTheirNodesFollowTheGroupsOrder) {
    std::vector<int32_t> polygons;
    for (const char* name : {"p", "q", "r", "s"}) {
        polygons.push_back(QOR_polygon_create());
        QOR_polygon_set_name(polygons.back(), name);
    }
    doc.AddPolygons(a, polygons);
    const int32_t q = polygons[1], r = polygons[2];
    // Taken in the other order than the group's; slot 0 unused, as PolygonPlaces reads them.
    const int32_t listed[] = {0, r, q};
    const std::vector<PolygonPlace> read = PolygonPlaces(listed, 2);
    const std::vector<PolygonPlace> places(read.begin() + 1, read.end());
    const int32_t moved[] = {r, q};

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        told.clear();
        doc.MovePolygons(b, moved);
        EXPECT_EQ((std::vector<std::string>{"moved 7:r,q,"}), told);
        EXPECT_EQ(b, QOR_polygon_get_group(q));
        EXPECT_EQ("rq", OwnPolygons(b));
        EXPECT_EQ("A[A1 p s] B[r q] C", Tree());

        told.clear();
        doc.MovePolygons(moved, places);
        EXPECT_EQ((std::vector<std::string>{"moved 7:r,q,"}), told);
        EXPECT_EQ("pqrs", OwnPolygons(a));
        EXPECT_EQ("", OwnPolygons(b));
        EXPECT_EQ("A[A1 p q r s] B C", Tree());
    }
    for (const int32_t p : polygons)
        QOR_polygon_delete(p);
}

// A polygon's node waits while its new group has none and comes with that group's node; a
// polygon without a node gets none by a move, as a fill gives none.
TEST_F(DocumentOperationsTest, AMovedPolygonsNodeWaitsForItsGroupsNode) {
    const int32_t listed = QOR_polygon_create();
    QOR_polygon_set_name(listed, "l");
    const int32_t one[] = {listed};
    doc.AddPolygons(a, one);
    const int32_t unlisted = QOR_polygon_create();
    QOR_polygon_set_name(unlisted, "u");
    QOR_polygon_set_group(unlisted, a);
    const int32_t out = Group("N", 0);
    QOR_group_disable(out, 1);

    const int32_t both[] = {unlisted, listed};
    doc.MovePolygons(out, both);
    EXPECT_EQ("A[A1] B C", Tree());
    const int32_t made[] = {out};
    doc.AddGroups(made, doc.RootGroup);
    EXPECT_EQ("A[A1] B C N[l]", Tree());
    EXPECT_EQ("ul", OwnPolygons(out));
    doc.MovePolygons(c, both);
    EXPECT_EQ("A[A1] B C[l] N", Tree());
    QOR_polygon_delete(listed);
    QOR_polygon_delete(unlisted);
    QOR_group_delete_members(out);
}

// Selected polygons of the selected group that leave it leave the polygon selection, told once;
// those that stay in it, in a sub group too, stay selected.
TEST_F(DocumentOperationsTest, PolygonsMovedOutOfTheSelectedGroupLeaveThePolygonSelection) {
    const double square[4][6] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    std::vector<int32_t> polygons;
    for (int i = 0; i < 3; ++i) {
        polygons.push_back(QOR_polygon_create());
        for (const auto& corner : square) {
            double point[6] = {corner[0] + 10 * i, corner[1], 0, 0, 0, 0};
            QOR_polygon_add_point(polygons.back(), point);
        }
        QOR_polygon_set_group(polygons.back(), a);
    }
    doc.Sel().SelectQuietly(EntityGroup, a);
    doc.Sel().SetSelectedPolygons(polygons);
    int deselections = 0;
    held.push_back(GetSceneHub().SelectedPolygonsChanged.Connect([&] { ++deselections; }));

    const int32_t below[] = {polygons[0]};
    doc.MovePolygons(a1, below);
    EXPECT_EQ(3, doc.Sel().NumOfSelPols());
    EXPECT_EQ(0, deselections);

    const int32_t away[] = {polygons[2], polygons[1]};
    doc.MovePolygons(b, away);
    ASSERT_EQ(1, doc.Sel().NumOfSelPols());
    EXPECT_EQ(polygons[0], doc.Sel().SelPolsArray()[1]);
    EXPECT_EQ(1, deselections);
    EXPECT_NEAR(0.5, doc.Sel().SelPolsAvgCenter()[0], 1e-9) << "the centre of the polygon still selected";
    for (const int32_t p : polygons)
        QOR_polygon_delete(p);
}

// A document's operations work on that document, current or not: a second document (a world
// being made beside the open one) gets the selection, polygon selection, tree nodes and world
// checks of its own operations, and the current one keeps its own.
TEST_F(DocumentOperationsTest, AnOperationOnADocumentThatIsNotTheCurrentOneChangesThatDocument) {
    const double square[4][6] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const auto polygon = [&](const char* name, double x, int32_t group) {
        const int32_t p = QOR_polygon_create();
        for (const auto& corner : square) {
            double point[6] = {corner[0] + x, corner[1], 0, 0, 0, 0};
            QOR_polygon_add_point(p, point);
        }
        QOR_polygon_set_name(p, name);
        QOR_polygon_set_group(p, group);
        return p;
    };
    struct Case {
        const char* what;
        std::function<void(Document& other)> run;
        // What the other document and the current one hold afterwards, each as the test reads it.
        std::function<std::string(Document&)> read;
        std::string other, current;
    };
    // A selection set as the test's starting state, nothing told; the one so far becomes the
    // previous one.
    const auto Quietly = [](Document& d, int32_t kind, int32_t handle) {
        d.Sel().SelectQuietly(kind, handle);
    };
    std::vector<int32_t> made;
    std::vector<int32_t> groups;
    const Case cases[] = {
        {"its selection set: the one it had becomes its previous one",
         [&](Document& other) {
             Quietly(other, EntityGroup, b);
             other.Sel().Select(EntityGroup, a);
         },
         [&](Document& d) {
             return Name(d.Sel().PrevSelectedEntity()) + ">" + Name(d.Sel().SelectedEntity());
         },
         "B>A", "C>C"},
        {"polygons moved out of its selected group: its polygon centre follows",
         [&](Document& other) {
             made = {polygon("p", 0, a), polygon("q", 10, a)};
             Quietly(other, EntityGroup, a);
             other.Sel().SetSelectedPolygons(made, Selection::PartNotice::Quiet);
             const int32_t away[] = {made[1]};
             other.MovePolygons(b, away);
         },
         [](Document& d) {
             return std::to_string(d.Sel().NumOfSelPols()) + " at " +
                    std::to_string(std::lround(2 * d.Sel().SelPolsAvgCenter()[0]));
         },
         "1 at 1", "0 at 0"},
        {"polygons brought into its world: its group tree lists them",
         [&](Document& other) {
             made = {polygon("p", 0, 0)};
             other.AddPolygons(a, made);
         },
         [](Document& d) { return TreeOf(d); }, "A[A1 p] B C", "A[A1] B C"},
        {"a group moved in its world: its group tree follows",
         [&](Document& other) {
             const int32_t moved[] = {b};
             other.ReparentGroups(moved, a);
         },
         [](Document& d) { return TreeOf(d); }, "A[A1 B] C", "A[A1] B C"},
        {"a group renamed: it must be in that document's world",
         [&](Document& other) {
             other.RootGroup = Group("other_world", 0);
             const int32_t g = Group("G", other.RootGroup);
             groups = {g, other.RootGroup};
             other.Rename(EntityGroup, g, QStringLiteral("H"));
             Quietly(other, EntityGroup, g);
         },
         [](Document& d) {
             return d.Sel().SelectedEntity() != 0 ? Name(d.Sel().SelectedEntity()) : std::string("none");
         },
         "H", "C"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Quietly(doc, EntityGroup, c);
        Quietly(doc, EntityGroup, c);
        doc.Sel().ClearSelectedParts(Selection::PartNotice::Quiet);
        Document other;
        other.RootGroup = doc.RootGroup;
        other.TreeNodes().PopulateGroups();
        try {
            k.run(other);
        } catch (const AppError& e) {
            ADD_FAILURE() << e.what();
        }
        EXPECT_EQ(k.other, k.read(other));
        EXPECT_EQ(k.current, k.read(doc));
        EXPECT_EQ("A[A1] B C", Tree()) << "the current document's trees stay as they are";
        for (const int32_t p : made)
            QOR_polygon_delete(p);
        made.clear();
        for (const int32_t g : groups)
            QOR_group_delete_members(g);
        groups.clear();
        QOR_group_set_father_group(b, doc.RootGroup);
    }
}

// A move that names no polygon or no group fails before anything changes or is told.
TEST_F(DocumentOperationsTest, AMoveWithoutAPolygonOrAGroupFailsBeforeAnythingChanges) {
    const int32_t p = QOR_polygon_create();
    const int32_t q = QOR_polygon_create();
    QOR_polygon_set_group(p, a);
    QOR_polygon_set_group(q, a);
    const int32_t none[] = {p, 0};
    const int32_t pair[] = {p, q};
    const PolygonPlace nowhere[] = {{b, 0}, {0, 0}};
    const PolygonPlace three[] = {{b, 0}, {c, 0}, {c, 0}};
    EXPECT_THROW(doc.MovePolygons(b, none), AppError);
    EXPECT_THROW(doc.MovePolygons(pair, nowhere), AppError);
    EXPECT_THROW(doc.MovePolygons(pair, three), AppError) << "neither one place nor one for each";
    EXPECT_EQ(a, QOR_polygon_get_group(p));
    EXPECT_EQ("", OwnPolygons(b));
    EXPECT_TRUE(told.empty());
    QOR_polygon_delete(p);
    QOR_polygon_delete(q);
}

// What a plug-in made through the engine comes into the trees and leaves them as the document
// tells, the engine left as it is; what cannot be listed fails before anything is told.
TEST_F(DocumentOperationsTest, ListingAndUnlistingLeaveTheEngineAndTellOnce) {
    const int32_t hidden = Group("H", a);
    QOR_group_disable(hidden, 1);
    const int32_t listed[] = {hidden};
    doc.ListEntities(EntityGroup, listed);
    EXPECT_EQ(1, QOR_group_is_disable(hidden));
    EXPECT_EQ((std::vector<std::string>{"added 1:H,"}), told);
    EXPECT_EQ("A[A1 H*] B C", Tree());
    EXPECT_EQ(Tree(), FreshTree(doc, [this] { return Tree(); }));

    told.clear();
    const int32_t orphan = QOR_group_create("O");
    const int32_t orphans[] = {orphan};
    const auto failure = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const AppError& e) {
            return e.Number();
        }
        return 0;
    };
    EXPECT_EQ(errTreeKeyNotUnique, failure([&] { doc.ListEntities(EntityGroup, listed); }));
    EXPECT_EQ(errTreeKeyNotFound, failure([&] { doc.ListEntities(EntityGroup, orphans); }));
    EXPECT_EQ(errTreeKeyNotFound, failure([&] { doc.UnlistEntities(EntityGroup, orphans); }));
    EXPECT_TRUE(told.empty());

    doc.UnlistEntities(EntityGroup, listed);
    EXPECT_EQ(a, QOR_group_get_father_group(hidden));
    EXPECT_EQ((std::vector<std::string>{"removed 1:H,"}), told);
    EXPECT_EQ("A[A1] B C", Tree());
    QOR_group_delete_members(orphan);
    QOR_group_delete_members(hidden);
}

// Renaming changes the engine and tells once; a node of the entity shows the engine's name.
TEST_F(DocumentOperationsTest, RenamingNamesTheEntityInTheEngineTellsOnceAndItsNodeFollows) {
    const double at[3] = {0, 0, 0};
    const double points[6] = {0, 0, 0, 1, 0, 0};
    const int32_t polygon = QOR_polygon_create();
    QOR_polygon_set_group(polygon, a);
    const struct {
        int32_t kind;
        int32_t handle;
        bool withNode;
    } cases[] = {
        {EntityGroup, a1, true},
        {EntityCamera, QOR_camera_create("old"), true},
        {EntityTrack, QOR_track_create("old", 0, points, 2), true},
        {EntityLight, QOR_light_create("old", at), true},
        {EntityBackground, QOR_background_create("old", 0), true},
        {EntityPolygon, polygon, true},
        {EntityPolygon, polygon, false},
    };
    std::vector<int32_t> renamed;
    held.push_back(GetSceneHub().EntityRenamed.Connect([&](int32_t h) { renamed.push_back(h); }));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const QString key = TreeNodeKey(c.kind, c.handle);
        if (c.kind != EntityGroup && c.withNode)
            doc.TreeNodes().AddNode(QString(), key, QStringLiteral("old"), QStringLiteral("Group"));
        else if (c.kind == EntityPolygon)
            doc.TreeNodes().RemoveNode(key);
        renamed.clear();
        doc.Rename(c.kind, c.handle, QStringLiteral("Dächer"));
        EXPECT_EQ(QStringLiteral("Dächer"), GetEntityName(c.handle));
        if (c.withNode) {
            EXPECT_EQ(QStringLiteral("Dächer"), doc.TreeNodes().NodeText(key));
        }
        EXPECT_EQ(std::vector<int32_t>{c.handle}, renamed);
    }
    EXPECT_EQ("A[Dächer] B C", Tree());

    // A multiple selection or no kind names nothing.
    renamed.clear();
    for (const int32_t kind : {EntityNone, EntityMultiple})
        doc.Rename(kind, a, QStringLiteral("x"));
    EXPECT_EQ("A", Name(a));
    EXPECT_TRUE(renamed.empty());
}

// Whether an entity can be renamed is read from the world, not from the trees: one in the world
// is renamed whether a tree lists it or not (a plug-in's, never listed), and one out of the world
// fails as the trees fail for a missing node, before the engine is touched or anything is told.
TEST_F(DocumentOperationsTest, RenamingTakesAnEntityInTheWorldWithOrWithoutItsNode) {
    const double at[6] = {0, 0, 0, 1, 0, 0};
    const int32_t camera = QOR_camera_create("taken");
    const int32_t cameras[] = {camera};
    doc.RemoveEntities(EntityCamera, cameras);
    const int32_t groups[] = {c};
    doc.RemoveGroups(groups);
    const int32_t plugins = Group("P", a);
    const struct {
        const char* what;
        int32_t kind;
        int32_t handle;
        bool renamed;
    } cases[] = {
        {"a plug-in's group never listed", EntityGroup, plugins, true},
        {"a camera without a node", EntityCamera, QOR_camera_create("now"), true},
        {"a track without a node", EntityTrack, QOR_track_create("now", 0, at, 2), true},
        {"a light without a node", EntityLight, QOR_light_create("now", at), true},
        {"a background without a node", EntityBackground, QOR_background_create("now", 0), true},
        {"a group taken out of the world", EntityGroup, c, false},
        {"a camera taken out of the world", EntityCamera, camera, false},
        {"the root group", EntityGroup, doc.RootGroup, false},
        {"a camera named as a light", EntityLight, QOR_camera_create("now"), false},
    };
    std::vector<int32_t> renamed;
    held.push_back(GetSceneHub().EntityRenamed.Connect([&](int32_t h) { renamed.push_back(h); }));
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        ASSERT_FALSE(doc.TreeNodes().HasNode(TreeNodeKey(k.kind, k.handle)));
        const std::string before = Name(k.handle);
        renamed.clear();
        int32_t failure = 0;
        try {
            doc.Rename(k.kind, k.handle, QStringLiteral("then"));
        } catch (const AppError& e) {
            failure = e.Number();
        }
        EXPECT_EQ(k.renamed ? 0 : errTreeKeyNotFound, failure);
        EXPECT_EQ(k.renamed ? "then" : before, Name(k.handle));
        EXPECT_EQ(k.renamed ? std::vector<int32_t>{k.handle} : std::vector<int32_t>{}, renamed);
        EXPECT_FALSE(doc.TreeNodes().HasNode(TreeNodeKey(k.kind, k.handle))) << "no node is made";
    }
    QOR_group_delete_members(plugins);
}

// Putting entities last in their folder moves their nodes and tells once; one in the world
// without a node has none to move, and one out of the world fails before anything is told.
TEST_F(DocumentOperationsTest, PuttingLastInTheFolderMovesTheNodesOfEntitiesInTheWorld) {
    const int32_t x = QOR_background_create("X", 0);
    const int32_t y = QOR_background_create("Y", 0);
    const int32_t z = QOR_background_create("Z", 0);
    doc.TreeNodes().PopulateCameras();
    // The folder's nodes of this test's backgrounds (other tests leave theirs in the engine).
    const auto shown = [&] {
        std::string out;
        for (const QString& key : doc.TreeNodes().ChildKeys(QStringLiteral("BACKGROUND")))
            if (const int32_t h = TreeNodeHandle(key); h == x || h == y || h == z)
                out += doc.TreeNodes().NodeText(key).toStdString();
        return out;
    };
    ASSERT_EQ("XYZ", shown());
    const int32_t first[] = {x};
    doc.PutLastInFolder(EntityBackground, first);
    EXPECT_EQ("YZX", shown());
    EXPECT_EQ((std::vector<std::string>{"moved 5:X,"}), told);

    told.clear();
    const int32_t unlisted = QOR_background_create("W", 0);
    const int32_t plugins[] = {unlisted};
    doc.PutLastInFolder(EntityBackground, plugins);
    EXPECT_EQ((std::vector<std::string>{"moved 5:W,"}), told);
    EXPECT_FALSE(doc.TreeNodes().HasNode(TreeNodeKey(EntityBackground, unlisted)));
    EXPECT_EQ("YZX", shown());

    told.clear();
    const int32_t gone[] = {y};
    doc.RemoveEntities(EntityBackground, gone);
    told.clear();
    const int32_t both[] = {z, y};
    try {
        doc.PutLastInFolder(EntityBackground, both);
        ADD_FAILURE() << "no failure";
    } catch (const AppError& e) {
        EXPECT_EQ(errTreeKeyNotFound, e.Number());
    }
    EXPECT_TRUE(told.empty());
    EXPECT_EQ("ZX", shown());
    for (const int32_t b : {x, y, z, unlisted})
        QOR_background_delete(b);
}

// Setting a polygon property gives each polygon its own value, or one value to all, and tells
// once, even for no polygon.
TEST_F(DocumentOperationsTest, APolygonPropertyGoesToEachPolygonOrToAllAndTellsOnce) {
    const int32_t p = QOR_polygon_create();
    const int32_t q = QOR_polygon_create();
    const int32_t both[] = {p, q};
    std::vector<std::vector<int32_t>> told;
    held.push_back(GetSceneHub().EntitiesChanged.Connect([&](int32_t kind, std::span<const int32_t> handles) {
        if (kind == EntityPolygon)
            told.emplace_back(handles.begin(), handles.end());
    }));
    using Property = Document::PolygonProperty;
    const double each[] = {20, 30};
    doc.SetPolygonProperty(Property::LightDiminution, both, each);
    EXPECT_EQ(20.0, QOR_polygon_get_light_diminution(p));
    EXPECT_EQ(30.0, QOR_polygon_get_light_diminution(q));
    const double one[] = {1};
    doc.SetPolygonProperty(Property::Rotated, both, one);
    EXPECT_EQ(1, QOR_polygon_is_rotated(p));
    EXPECT_EQ(1, QOR_polygon_is_rotated(q));
    const double codes[] = {34, 82};
    doc.SetPolygonProperty(Property::Filter, both, codes);
    EXPECT_EQ(34, QOR_polygon_get_translucent(p));
    EXPECT_EQ(82, QOR_polygon_get_translucent(q));
    doc.SetPolygonProperty(Property::Rotated, {}, one);
    const std::vector<int32_t> pq{p, q};
    EXPECT_EQ((std::vector<std::vector<int32_t>>{pq, pq, pq, {}}), told);
}

// A fill's colour goes under the bitmap or animation it shows (both are saved), -1 keeping the
// colour a polygon has; one fill goes to all polygons or one to each, told once.
TEST_F(DocumentOperationsTest, FillsGiveTheirColourUnderTheirPictureToEachPolygonOrToAllAndTellOnce) {
    const int32_t p = QOR_polygon_create();
    const int32_t q = QOR_polygon_create();
    const int32_t both[] = {p, q};
    QTemporaryDir dir;
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(dir.filePath("wall.bmp"), "BMP"));
    const int32_t bitmap = QOR_bitmap_load(QFile::encodeName(dir.filePath("wall")).constData(), -1);
    ASSERT_NE(0, bitmap);
    const int32_t animation = QOR_animation_create("anim");
    QOR_animation_add_bitmap(animation, 1, bitmap, 0);
    std::vector<std::vector<int32_t>> told;
    held.push_back(GetSceneHub().EntitiesChanged.Connect([&](int32_t kind, std::span<const int32_t> handles) {
        if (kind == EntityPolygon)
            told.emplace_back(handles.begin(), handles.end());
    }));
    const auto colour = [](int32_t polygon) {
        int32_t r = 0, g = 0, b = 0;
        QOR_polygon_get_color(polygon, &r, &g, &b);
        return r + 256 * g + 65536 * b;
    };
    using Fill = Document::PolygonFill;

    const Fill each[] = {{0x030201, bitmap, 0}, {0x060504, 0, animation}};
    doc.SetPolygonFills(both, each);
    EXPECT_EQ(bitmap, QOR_polygon_get_bitmap_handle(p));
    EXPECT_EQ(0x030201, colour(p));
    EXPECT_EQ(animation, QOR_polygon_get_animation(q));
    EXPECT_EQ(0x060504, colour(q));
    // A plain colour takes the picture away; a picture alone keeps the colour under it.
    const Fill plain[] = {{0x090807}};
    doc.SetPolygonFills(both, plain);
    for (const int32_t polygon : both) {
        EXPECT_EQ(0, QOR_polygon_get_bitmap_handle(polygon));
        EXPECT_EQ(0, QOR_polygon_get_animation(polygon));
        EXPECT_EQ(0x090807, colour(polygon));
    }
    const Fill picture[] = {{-1, bitmap, 0}};
    doc.SetPolygonFills(both, picture);
    for (const int32_t polygon : both) {
        EXPECT_EQ(bitmap, QOR_polygon_get_bitmap_handle(polygon));
        EXPECT_EQ(0x090807, colour(polygon));
    }
    const std::vector<int32_t> pq{p, q};
    EXPECT_EQ((std::vector<std::vector<int32_t>>{pq, pq, pq}), told);
}

} // namespace
